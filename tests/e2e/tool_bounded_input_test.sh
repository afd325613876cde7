# An import holds at most a block and one row (or one kept vCard property)
# of 64 KB, whatever it is given: /dev/zero, /dev/urandom, a line of 300 MB
# (through a pipe, as a header and as a data row) are refused at their
# first row, and a card's PHOTO of 20 MB is passed over while its customer
# is taken; the peak memory (from /usr/bin/time) stays under 32 MB each
# time. Each run is held by an address-space limit (a sanitizer build: its
# own limit on resident memory), so that a regression fails the test
# instead of taking the machine down.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
[ -x /usr/bin/time ] || e2e_fail "no /usr/bin/time (Debian package time)"

limit_kb=$((32 * 1024))
if ldd "$tool" | grep -q libasan; then
  # The sanitizer's shadow memory counts in the peak: only the bound holds.
  sanitized=1
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=512"
else
  sanitized=0
fi

# bounded WANT_STATUS MESSAGE ARGS... < INPUT: runs the import, checks its
# exit status, its message and its peak memory.
bounded() {
  local want=$1 message=$2
  shift 2
  set +e
  if [ $sanitized = 1 ]; then
    /usr/bin/time -f %M -o peak.txt "$tool" import "$@" > out.txt 2> err.txt
  else
    (ulimit -v 1048576; exec /usr/bin/time -f %M -o peak.txt "$tool" import "$@") > out.txt 2> err.txt
  fi
  local status=$?
  set -e
  [ $status = "$want" ] || e2e_fail "import $*: exit $status: $(cat err.txt)"
  if [ -z "$message" ]; then
    [ ! -s err.txt ] || e2e_fail "import $*: $(cat err.txt)"
  else
    grep -qF -- "$message" err.txt || e2e_fail "import $*: $(cat err.txt)"
  fi
  local peak
  peak=$(tail -n 1 peak.txt)
  if [ $sanitized = 0 ] && [ "$peak" -ge $limit_kb ]; then
    e2e_fail "import $*: a peak of $peak KB"
  fi
  echo "import $*: peak $peak KB"
}

too_long="longer than 65536 bytes; nothing after it was read"
bounded 2 "ruvbase-tool: /dev/zero: row 1: $too_long" ZERO.DAT /dev/zero
bounded 2 "ruvbase-tool: /dev/zero: row 1: $too_long" --encoding utf-16le ZERO.DAT /dev/zero
bounded 2 "ruvbase-tool: -: row 1: $too_long" -c generate ZERO.DAT - < /dev/zero
# Random bytes: some broken row, whichever comes first, but at row 1.
bounded 2 "ruvbase-tool: /dev/urandom: " RANDOM.DAT /dev/urandom
grep -qE "the header|row 1:|byte [0-9]+ " err.txt || e2e_fail "urandom: $(cat err.txt)"

# A line of 300 MB through a pipe: the header, then the second row.
line300() { head -c 314572800 /dev/zero | tr '\0' x; }
bounded 2 "ruvbase-tool: -: row 1: $too_long" LINE.DAT - < <(line300)
bounded 2 "ruvbase-tool: -: row 2: $too_long" LINE.DAT - < <(printf 'CustCode,LastName\r\n'; line300)
# None of these made a data base: nothing could be read.
[ -z "$(ls -A | grep -vxE 'out\.txt|err\.txt|peak\.txt')" ] || e2e_fail "left: $(ls -A)"

# A card with a PHOTO of 20 MB (one line, as phones write it) and one
# folded over 300,000 lines: passed over, the customers taken.
photo() {
  printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nPHOTO;ENCODING=b;TYPE=JPEG:'
  head -c 20971520 /dev/zero | tr '\0' Q
  printf '\r\nORG:Acme\r\nEND:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Kim;Bo;;;\r\n'
  printf 'PHOTO;ENCODING=b;TYPE=JPEG:\r\n'
  head -c 300000 /dev/zero | tr '\0' '\n' | sed 's/^/ QUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJDQUJD\r/'
  printf 'TEL;TYPE=work:555-0100\r\nEND:VCARD\r\n'
}
bounded 0 "" -c generate CARDS.DAT - < <(photo)
grep -qx "read 2, added 2, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 2" out.txt || e2e_fail "cards: $(cat out.txt)"
"$tool" export CARDS.DAT cards.csv
grep -q "^LEE001,,Lee,Ann,Acme," cards.csv && grep -q "^KIM001,,Kim,Bo,,,,,555-0100," cards.csv ||
  e2e_fail "the cards: $(cat cards.csv)"
e2e_pass
