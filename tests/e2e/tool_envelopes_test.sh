# ruvbase-tool envelopes from a shell, read back with poppler's tools: for
# each envelope size every page has the envelope's size exactly, one page a
# customer in the order of the index, the customer's words in order inside
# the address zone (the US read area, the DIN window), the return address
# in its corner; --upper; a long company shrunk to fit whole, a zone too
# small cuts and says how many; an envelope file; the selection options
# choose as for labels (the same customers, in the same order, on a label
# printer's roll, one label a page); bad arguments exit 2.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

TOOL=$(e2e_program ruvbase-tool)
ENVELOPE="python3 $RUVBASE_SRC/tests/tools/envelope_geometry.py"
LABEL="python3 $RUVBASE_SRC/tests/tools/label_geometry.py"
cd "$E2E_DIR"

# Customers K01..K12 carry their number in every field; K05 has a
# 40-character company, K07 the ATTN layout, K01..K04 no company; K13 has
# accented letters.
long_company="C05-Wideband-Communications-Incorporated"
{
  echo "CustCode,LastName,FirstName,Company,Street,CityState,Zip,Attn,Comments"
  for i in $(seq -w 1 12); do
    company="C$i"
    attn=N
    case $i in
      05) company=$long_company ;;
      07) attn=Y ;;
      0[1-4]) company="" ;;
    esac
    tag=""
    [ $((10#$i % 3)) = 0 ] && tag=XMAS
    echo "K$i,L$i,F$i,$company,S$i,T$i,Z$i,$attn,$tag"
  done
  echo "K13,Müller,Jürgen,Café Zoë,S13 Große Str.,\"Köln, NW\",Z13,N,xmas"
} > in.csv
"$TOOL" import CUST.DAT in.csv > /dev/null || e2e_fail "import failed"
all=$(seq -f 'K%02g' 1 13)
# As an editor may save it: a byte order mark, a CR LF, a blank line at the end.
printf '\357\273\277Our Shop Ltd.\n9 Main St\r\nTown, MA 01234\n\n' > return.txt

for size in 10 monarch DL C6 C5 C4; do
  out=$("$TOOL" envelopes CUST.DAT --envelope "$size" --return-address return.txt \
    -o "$size.pdf" 2>&1) || e2e_fail "envelopes $size: $out"
  [ "$out" = "13 envelopes on 13 pages" ] || e2e_fail "$size summary: $out"
  pdftotext -bbox "$size.pdf" "$size.html"
  out=$($ENVELOPE "$size.html" "$size" in.csv --return return.txt $all) ||
    e2e_fail "$size: $out"
done
# Upper case, accents kept where the code page has the capital; no return
# address.
"$TOOL" envelopes CUST.DAT --envelope monarch --upper -o upper.pdf > /dev/null ||
  e2e_fail "--upper"
pdftotext -bbox upper.pdf upper.html
out=$($ENVELOPE upper.html monarch in.csv --upper $all) || e2e_fail "--upper: $out"
grep -q ">JÜRGEN<" upper.html || e2e_fail "--upper lost the accent"

# An envelope file with the figures of DL lays the address out as DL.
cat > own.envelope <<'ENV'
# like DL
name    OWN
page    220mm 11cm
address 20mm 15mm 90mm 45mm   # left, bottom, width, height
place   window
ENV
"$TOOL" envelopes CUST.DAT --envelope-file own.envelope -o own.pdf > /dev/null ||
  e2e_fail "--envelope-file"
pdftotext -bbox own.pdf own.html
out=$($ENVELOPE own.html DL in.csv $all) || e2e_fail "envelope file: $out"

# A zone of three lines at the smallest size: the four addresses of three
# lines (no company) fit, the other nine lose lines, and stderr says so.
printf 'page 100mm 50mm\naddress 5mm 5mm 30mm 14mm\n' > tiny.envelope
err=$("$TOOL" envelopes CUST.DAT --envelope-file tiny.envelope -o tiny.pdf 2>&1 >/dev/null) ||
  e2e_fail "tiny: $err"
[ "$err" = "ruvbase-tool: 9 envelopes were cut to fit the address zone" ] ||
  e2e_fail "tiny messages: $err"

# The selection as for labels: the same customers in the same order, here
# on a label printer's roll (one label a page, the page the label's size).
"$TOOL" labels CUST.DAT --sheet 99010 -o roll.pdf > /dev/null || e2e_fail "roll"
pdfinfo roll.pdf | grep -q "Page size: *252.283 x 79.3701 pts" ||
  e2e_fail "roll page: $(pdfinfo roll.pdf | grep 'Page size')"
pdftotext -bbox roll.pdf roll.html
out=$($LABEL roll.html 99010 1 $(seq 1 13)) || e2e_fail "roll labels: $out"
while read -r selection; do
  # shellcheck disable=SC2086
  labels=$("$TOOL" labels CUST.DAT --sheet DK-11201 $selection --count 2>&1)
  # shellcheck disable=SC2086
  envelopes=$("$TOOL" envelopes CUST.DAT --envelope DL $selection --count 2>&1)
  [ "${labels%% *}" = "${envelopes%% *}" ] && [ "${envelopes#* }" != "${envelopes}" ] ||
    e2e_fail "$selection: '$labels' against '$envelopes'"
  case $envelopes in *" envelope"|*" envelopes") ;; *) e2e_fail "count: $envelopes" ;; esac
  # shellcheck disable=SC2086
  "$TOOL" labels CUST.DAT --sheet DK-11201 $selection -o sel-labels.pdf > /dev/null
  # shellcheck disable=SC2086
  "$TOOL" envelopes CUST.DAT --envelope DL $selection -o sel-env.pdf > /dev/null
  [ "$(pdfinfo sel-labels.pdf | grep Pages)" = "$(pdfinfo sel-env.pdf | grep Pages)" ] ||
    e2e_fail "$selection: pages differ"
  pdftotext -raw sel-labels.pdf sel-labels.txt
  pdftotext -raw sel-env.pdf sel-env.txt
  cmp -s sel-labels.txt sel-env.txt ||
    e2e_fail "$selection: $(diff sel-labels.txt sel-env.txt | head -5)"
done <<'SELECTIONS'
--where Comments~XMAS
--order name --from L03 --to L09
--order zip --from Z10
--where Company!= --where Attn=N --to K08
SELECTIONS
[ "$("$TOOL" envelopes CUST.DAT --envelope C5 --from K13 --count)" = "1 envelope" ] ||
  e2e_fail "one envelope counted"
status=0
"$TOOL" envelopes CUST.DAT --envelope C5 --from ZZZ -o none.pdf 2> none.err || status=$?
[ "$status" = 1 ] && [ ! -e none.pdf ] &&
  grep -qx "ruvbase-tool: no customers chosen" none.err ||
  e2e_fail "nobody: $status $(cat none.err)"

# Bad arguments: exit 2 and one reason.
printf 'one\ntwo\nthree\nfour\nfive\nsix\n' > six.txt
printf 'Our\tShop\n' > tab.txt
printf 'page 100mm 50mm\naddress 5mm 5mm 300mm 14mm\n' > off.envelope
printf 'page 100mm\n' > short.envelope
while IFS='|' read -r args reason; do
  status=0
  # shellcheck disable=SC2086
  err=$("$TOOL" envelopes CUST.DAT $args -o bad.pdf 2>&1) || status=$?
  [ "$status" = 2 ] || e2e_fail "$args: exit $status"
  case $err in *"$reason"*) ;; *) e2e_fail "$args: $err" ;; esac
  [ ! -e bad.pdf ] || e2e_fail "$args left a document"
done <<'BAD'
|give --envelope SIZE or --envelope-file FILE
--envelope B5|no envelope B5 (10, monarch, DL, C6, C5, C4)
--envelope DL --envelope-file own.envelope|exclude each other
--envelope DL --return-address six.txt|more than 5 lines
--envelope DL --return-address tab.txt|line 1: a control character
--envelope DL --return-address nosuch.txt|nosuch.txt
--envelope-file off.envelope|the address zone is not on the envelope
--envelope-file short.envelope|line 1: bad page
--envelope DL --size 100|--size takes 4 to 72 points
BAD

e2e_pass
