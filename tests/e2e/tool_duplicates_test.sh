# ruvbase-tool duplicates from a shell: a data base with a customer typed
# in twice of each kind and near misses; the report, its exit statuses
# (0 none, 1 some, 2 errors), the CSV read back with Python's csv module,
# the households, and the files left as they were (it only reads).
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"

# run ARGS...: the tool (e2e_run).
run() { e2e_run "$tool" "$@"; }

cat > shop.csv <<'CSV'
CustCode,LastName,FirstName,Company,Street,CityState,Zip,BusPhone,HomePhone
A1,Smith,John,,12 Elm St.,"Springfield, IL",62701,,
A2,SMITH,john,,99 Oak Rd.,"Springfield, IL",62701,,
B1,Johnson,Mary,,5 Pine St.,"Salem, OR",97301,(503) 555-1234,
B2,Carter,Liz,,7 Birch St.,"Salem, OR",97399,,503.555.1234
C1,Miller,Peter,,1 Main St.,"Boston, MA",02101,,
C2,Miler,P.,,1 MAIN ST.,"Boston, MA",02999,,
H1,Adams,Ann,,5 Lake Dr.,"Troy, NY",12180,,
H2,Brown,Bob,,5 Lake Dr.,"Troy, NY",12180,,
N1,Smith,John,,40 Far Away,"Other, IL",62799,,
N2,Baker,Ann,,3 Hill St.,"Lee, MA",01238,,
N3,Bakker,Ann,,4 Dale St.,"Lenox, MA",01240,,
N4,,,Acme Inc.,,,,,
N5,,,Acme Inc.,,,,,
CSV
run import SHOP.DAT shop.csv
[ "$code" = 0 ] || e2e_fail "import: $code $(cat out.txt err.txt)"
sums=$(md5sum SHOP.DAT SHOP.IXC SHOP.IXN SHOP.IXZ)
stamps=$(stat -c %Y SHOP.DAT SHOP.IXC SHOP.IXN SHOP.IXZ)

run duplicates SHOP.DAT
[ "$code" = 1 ] || e2e_fail "duplicates found: exit $code $(cat err.txt)"
[ "$(sed -n 1p out.txt)" = "1. same name and zip: 2 customers" ] || e2e_fail "first group: $(cat out.txt)"
grep -q "^  A1 *Smith, John *12 Elm St\. *Springfield, IL *62701$" out.txt || e2e_fail "A1's line: $(cat out.txt)"
grep -qx "2. same phone: 2 customers" out.txt || e2e_fail "the phone: $(cat out.txt)"
grep -qx "3. similar name: 2 customers" out.txt || e2e_fail "the similar name: $(cat out.txt)"
[ "$(tail -n 1 out.txt)" = "3 groups, 6 customers" ] || e2e_fail "summary: $(cat out.txt)"
! grep -q "H1\|N1\|N2\|N3\|N4" out.txt || e2e_fail "a near miss was grouped: $(cat out.txt)"

run duplicates SHOP.DAT --households --csv -o groups.csv
[ "$code" = 1 ] || e2e_fail "--csv: exit $code $(cat err.txt)"
[ "$(cat out.txt)" = "4 groups, 8 customers" ] || e2e_fail "--csv said $(cat out.txt)"
python3 - groups.csv > read.txt <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["Group", "Reason", "CustCode", "LastName", "FirstName",
                   "Street", "CityState", "Zip"], rows[0]
for r in rows[1:]:
    print(r[0], r[1], r[2], r[6])
PY
[ "$(cat read.txt)" = "1 same name and zip A1 Springfield, IL
1 same name and zip A2 Springfield, IL
2 same phone B2 Salem, OR
2 same phone B1 Salem, OR
3 similar name C2 Boston, MA
3 similar name C1 Boston, MA
4 same address H1 Troy, NY
4 same address H2 Troy, NY" ] || e2e_fail "the CSV read back: $(cat read.txt)"

# Standard output takes the CSV alone.
run duplicates --csv SHOP.DAT
[ "$code" = 1 ] && [ "$(head -n 1 out.txt | tr -d '\r')" = "Group,Reason,CustCode,LastName,FirstName,Street,CityState,Zip" ] &&
  [ "$(wc -l < out.txt)" = 7 ] || e2e_fail "CSV on standard output: $code $(cat out.txt)"

[ "$(md5sum SHOP.DAT SHOP.IXC SHOP.IXN SHOP.IXZ)" = "$sums" ] &&
  [ "$(stat -c %Y SHOP.DAT SHOP.IXC SHOP.IXN SHOP.IXZ)" = "$stamps" ] ||
  e2e_fail "duplicates changed the data base"

# None: exit 0.
printf 'CustCode,LastName,FirstName,Zip\nX1,Young,Al,10001\nX2,Zorn,Bo,10001\n' > none.csv
"$tool" import -q NONE.DAT none.csv
run duplicates NONE.DAT
[ "$code" = 0 ] && [ "$(cat out.txt)" = "no duplicates found" ] || e2e_fail "none: $code $(cat out.txt)"

# Errors: exit 2.
run duplicates MISSING.DAT
[ "$code" = 2 ] && grep -q "^ruvbase-tool: " err.txt || e2e_fail "a missing data base: $code $(cat err.txt)"
run duplicates SHOP.DAT --soundex
[ "$code" = 2 ] && grep -q "Try 'ruvbase-tool duplicates --help'" err.txt || e2e_fail "a bad option: $code $(cat err.txt)"
run duplicates SHOP.DAT -o SHOP.IXN
[ "$code" = 2 ] && grep -q "a file of the data base itself" err.txt || e2e_fail "-o over an index: $code $(cat err.txt)"
[ "$(md5sum SHOP.DAT SHOP.IXC SHOP.IXN SHOP.IXZ)" = "$sums" ] || e2e_fail "-o over an index wrote it"
rm NONE.IXC
run duplicates NONE.DAT
[ "$code" = 2 ] && [ -s err.txt ] || e2e_fail "an index missing: $code $(cat out.txt err.txt)"

run duplicates --help
[ "$code" = 0 ] && grep -q "^usage: ruvbase-tool duplicates DB.DAT" out.txt || e2e_fail "--help: $code $(cat out.txt)"
e2e_pass
