# ruvbase-tool follows the conventions of a command: --help of every
# command (exit 0, nothing written), unknown options refused with the hint
# (no file made of them), --, -q, DOS-form names through the drive mapping,
# and the commands that only read leave every byte and time of the data
# base as it was, on a read-only medium too.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"

for command in import export check rebuild delete; do
  "$tool" "$command" --help > help.out 2> help.err ||
    e2e_fail "$command --help failed"
  grep -q "^usage: ruvbase-tool $command " help.out ||
    e2e_fail "$command --help: $(cat help.out)"
  grep -q -- "-q, --quiet" help.out || e2e_fail "$command --help lacks -q"
  [ ! -s help.err ] || e2e_fail "$command --help wrote to stderr"
  rm help.out help.err
  [ -z "$(ls -A)" ] || e2e_fail "$command --help left: $(ls -A)"
done

printf 'CustCode,LastName,Zip\r\nK1,Kowalski,30301\r\nK2,Abernathy,10001\r\n' > in.csv
# Option errors: exit 2, one line and the hint, nothing made.
expect_bad_use() {
  local want=$1; shift
  set +e
  "$tool" "$@" > out.txt 2> err.txt
  local code=$?
  set -e
  [ "$code" = 2 ] || e2e_fail "$* gave exit $code"
  [ "$(sed -n 1p err.txt)" = "$want" ] || e2e_fail "$*: $(cat err.txt)"
  [ "$(sed -n 2p err.txt)" = "Try 'ruvbase-tool ${1} --help' for more information." ] ||
    e2e_fail "$*: no hint: $(cat err.txt)"
  [ ! -s out.txt ] || e2e_fail "$*: wrote $(cat out.txt)"
}
expect_bad_use "ruvbase-tool export: unknown option '--verbose'" export NEW.DAT --verbose
expect_bad_use "ruvbase-tool import: unknown option '--bogus'" import NEW.DAT in.csv --bogus
expect_bad_use "ruvbase-tool check: too many names (usage: ruvbase-tool check DB.DAT)" check A.DAT B.DAT
expect_bad_use "ruvbase-tool export: the option '--order' needs a value" export NEW.DAT out.csv --order
expect_bad_use "ruvbase-tool rebuild: the option '--delete-duplicates' takes no value" rebuild A.DAT --delete-duplicates=1
[ ! -e ./--verbose ] && [ ! -e NEW.DAT ] || e2e_fail "a bad use made files: $(ls -A)"
set +e; "$tool" frobnicate > out.txt 2> err.txt; code=$?; set -e
[ "$code" = 2 ] && grep -q "unknown command 'frobnicate'" err.txt || e2e_fail "unknown command: $code $(cat err.txt)"

# DOS-form names: drive C is the current directory, B a mapped one.
mkdir -p shop stick/data
"$tool" import 'C:\SHOP\CUST.DAT' in.csv > out.txt || e2e_fail "import by DOS name"
[ "$(cat out.txt)" = "read 2, added 2, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 0" ] || e2e_fail "import said $(cat out.txt)"
[ -f shop/CUST.DAT ] && [ -f shop/CUST.IXZ ] || e2e_fail "not in shop/: $(ls -R)"
RUVBASE_DRIVE_B="$E2E_DIR/stick" "$tool" export -q 'C:\shop\cust.dat' 'B:\DATA\OUT.CSV' > out.txt ||
  e2e_fail "export to drive B"
[ ! -s out.txt ] || e2e_fail "-q still said $(cat out.txt)"
grep -q "^K2,,Abernathy" stick/data/OUT.CSV || e2e_fail "B:\\DATA\\OUT.CSV: $(ls -R stick)"
set +e; "$tool" check 'Q:\CUST.DAT' 2> err.txt; code=$?; set -e
[ "$code" = 2 ] && grep -q "Q:\\\\CUST.DAT: no such drive or directory" err.txt ||
  e2e_fail "unmapped drive: $code $(cat err.txt)"

# Export never writes over a file of the data base it reads.
for target in shop/CUST.IXN 'C:\SHOP\cust.dat'; do
  set +e; "$tool" export shop/CUST.DAT "$target" 2> err.txt; code=$?; set -e
  [ "$code" = 2 ] && grep -qxF "ruvbase-tool: $target: a file of the data base itself; nothing written" err.txt ||
    e2e_fail "export over $target: $code $(cat err.txt)"
done
"$tool" check -q shop/CUST.DAT || e2e_fail "the data base was harmed"

# -- ends the options: a file named -x.csv.
cp in.csv ./-x.csv
"$tool" import -- shop/CUST.DAT -x.csv > out.txt 2> err.txt || e2e_fail "-- file: $(cat err.txt)"
grep -q "^read 2, added 0, updated 0, already there 2," out.txt ||
  e2e_fail "-- file: $(cat out.txt)"

# Export and check only read: no open mark, no header write, no sync. The
# files keep their bytes and their times.
snapshot() { (cd shop && for f in CUST.*; do echo "$f $(stat -c %.9Y "$f") $(sha1sum < "$f")"; done); }
before=$(snapshot)
"$tool" export shop/CUST.DAT - --order name > name.csv
"$tool" check shop/CUST.DAT > check.out || e2e_fail "check: $(cat check.out)"
[ "$(snapshot)" = "$before" ] || e2e_fail "reading changed the files: $before / $(snapshot)"
grep -q "^K2,,Abernathy" name.csv || e2e_fail "export -: $(cat name.csv)"

# On a read-only medium (a private read-only bind mount) both still work,
# and import says why it cannot.
if unshare -m true 2>/dev/null; then
  unshare -m sh -c 'mount --bind shop shop && mount -o remount,bind,ro shop &&
    "$0" export shop/CUST.DAT ro.csv &&
    "$0" check shop/CUST.DAT > ro-check.out &&
    { "$0" import shop/CUST.DAT in.csv 2> ro-import.err; echo "import=$?" > ro-import.code; }' "$tool" \
    > ro.out 2> ro.err || e2e_fail "read-only medium: $(cat ro.out ro.err)"
  grep -qx "exported 2" ro.out && grep -q "CUST: sound, 2 customers" ro-check.out ||
    e2e_fail "read-only: $(cat ro.out ro-check.out)"
  grep -qx "import=2" ro-import.code || e2e_fail "import on a read-only medium: $(cat ro-import.code ro-import.err)"
else
  echo "note: no mount namespace here; the read-only medium is not tried"
fi
# Every command's --help tells its exit statuses as the manual page does:
# a status 1 where EXIT STATUS names the command for it, none where not.
if command -v man > /dev/null; then
  MANWIDTH=200 man -l "$RUVBASE_SRC/documents/man/ruvbase-tool.1" 2> /dev/null > man.txt
  for command in import export check rebuild labels envelopes list delete duplicates; do
    help=$("$tool" "$command" --help | tr '\n' ' ')
    case $help in *"Exit status: 0 "*"; 2 "*) ;; *) e2e_fail "$command --help tells no exit status" ;; esac
    in_man=$(python3 - man.txt "$command" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
one = re.search(r"\n +1 +(.*?)\n\s*\n", text.split("EXIT STATUS", 1)[1], re.S)[1]
named = {w for group in re.findall(r"\(([a-z, ]+)[:)]", one) for w in re.split(r"[, ]+", group)}
print("yes" if sys.argv[2] in named else "no")
PY
)
    in_help=no
    case $help in *"Exit status: 0 "*"; 1 "*) in_help=yes ;; esac
    [ "$in_help" = "$in_man" ] ||
      e2e_fail "$command: status 1 in --help: $in_help, in the manual page: $in_man"
  done
  # The viewers' pages read alone, as man -l reads a file.
  for page in ruvbdoc1 ruvbdoc2 ruvinfo; do
    MANWIDTH=80 man -l "$RUVBASE_SRC/documents/man/$page.1" 2>&1 |
      grep -q "ruvbdoc1, ruvbdoc2, ruvinfo - show the RUV-BASE documents" ||
      e2e_fail "man -l $page.1: $(MANWIDTH=80 man -l "$RUVBASE_SRC/documents/man/$page.1" 2>&1 | head -3)"
  done
fi
e2e_pass
