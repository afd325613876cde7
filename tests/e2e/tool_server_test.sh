#!/usr/bin/env bash
# ruvbase-tool on a data base on a server drive, from a shell: the same CSV
# imported into files and into a new server data base (a code the file
# repeats refused in both, the numbers from 1), the exports of the two in
# the three orders and their labels and lists byte for byte the same; an
# import into the server base that holds customers; check sound, then a
# planted bad key, a stolen code and a wrong live count found; rebuild
# refused; a directory the drive does not have not found; and a role that
# may only read: it exports and checks, its import and its ADD, EDIT and
# DELETE in a real terminal say " Data Base Is Read Only".
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
reader="${schema}_reader"
trap 'psql -X -q -c "DROP SCHEMA IF EXISTS $schema CASCADE" -c "DROP ROLE IF EXISTS $reader" >/dev/null 2>&1 || true; e2e_cleanup' EXIT
export RUVBASE_DRIVE_S="$E2E_SERVER_URI"
# Documents of one date, whenever they are made.
export SOURCE_DATE_EPOCH=0
tool=$(e2e_program ruvbase-tool)
base="S:\\$E2E_SCHEMA.DAT"
# The files of the same name: the list names the data base in its header.
files="$E2E_SCHEMA.DAT"
cd "$E2E_DIR"

# The sample's customers and a row that repeats the first one's code.
{ cat "$RUVBASE_SRC/sample/customers.csv"
  printf 'ELLE001,,Again,Al,,,,,,,,N\r\n'; } > in.csv
count=$(($(wc -l < "$RUVBASE_SRC/sample/customers.csv") - 1))
summary="read $((count + 1)), added $count, updated 0, already there 0, empty 0, refused 1, cut 0, transliterated 0, codes made 0"
for target in "$files" "$base"; do
  status=0
  "$tool" import "$target" in.csv > out.txt 2> err.txt || status=$?
  [ "$status" = 1 ] && [ "$(cat out.txt)" = "$summary" ] ||
    e2e_fail "import into $target: exit $status, $(cat out.txt err.txt)"
  grep -q "CustCode ELLE001 is given by row 2 already" err.txt ||
    e2e_fail "import into $target: the repeated code not refused: $(cat err.txt)"
done
[ "$(e2e_sql "SELECT min(record_number), max(record_number), count(*) FROM $schema.customers")" = "1|$count|$count" ] ||
  e2e_fail "the server's record numbers are not 1 to $count"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = "$count" ] ||
  e2e_fail "the live count is not $count"
[ "$(e2e_sql "SELECT string_agg(indexdef, '|' ORDER BY indexname) FROM pg_indexes WHERE schemaname = '$schema'")" = \
  "CREATE UNIQUE INDEX customers_code_key ON $schema.customers USING btree (code_key)|CREATE INDEX customers_name_key ON $schema.customers USING btree (name_key, record_number)|CREATE UNIQUE INDEX customers_pkey ON $schema.customers USING btree (record_number)|CREATE INDEX customers_zip_key ON $schema.customers USING btree (zip_key, record_number)" ] ||
  e2e_fail "the indexes after the load: $(e2e_sql "SELECT indexdef FROM pg_indexes WHERE schemaname = '$schema'")"

# The same bytes from both, in every order.
same_outputs() {
  local order
  for order in code name zip; do
    "$tool" export -q "$files" -o "files_$order.csv" --order "$order" &&
      "$tool" export -q "$1" -o "server_$order.csv" --order "$order" ||
      e2e_fail "export $1 in $order order failed"
    cmp "files_$order.csv" "server_$order.csv" ||
      e2e_fail "the $order order of $1 differs from the files'"
  done
  "$tool" labels -q "$files" --sheet L7160 --order zip -o files.pdf &&
    "$tool" labels -q "$1" --sheet L7160 --order zip -o server.pdf ||
    e2e_fail "labels of $1 failed"
  cmp files.pdf server.pdf || e2e_fail "the labels of $1 differ from the files'"
  "$tool" list -q "$files" --order name --ps -o files.ps &&
    "$tool" list -q "$1" --order name --ps -o server.ps ||
    e2e_fail "list of $1 failed"
  # PostScript says the second it was made in: that line aside.
  cmp <(grep -av '^%%CreationDate' files.ps) <(grep -av '^%%CreationDate' server.ps) ||
    e2e_fail "the list of $1 differs from the files'"
}
same_outputs "$base"
[ "$(wc -l < files_code.csv)" = $((count + 1)) ] || e2e_fail "the export is short"

# Into a server base that holds customers: each row as an add, the one
# there passed over, the same result as on files.
printf 'CustCode,LastName,Zip\r\nNEW1,Newman,99999\r\nELLE001,Ellery,\r\nNEW2,Abel,00001\r\n' > more.csv
for target in "$files" "$base"; do
  "$tool" import "$target" more.csv > out.txt 2>&1 || e2e_fail "import of more into $target: $(cat out.txt)"
  grep -q "added 2, updated 0, already there 1" out.txt || e2e_fail "more into $target: $(cat out.txt)"
done
same_outputs "$base"

"$tool" check "$base" > out.txt 2>&1 || e2e_fail "check of a sound server base: $(cat out.txt)"
[ "$(cat out.txt)" = "$E2E_SCHEMA: sound, $((count + 2)) customers" ] || e2e_fail "check said $(cat out.txt)"

# The mailing's commands on the server base as on the files: a selection,
# the duplicates, and a delete that leaves both alike and the server sound.
for target in "$files" "$base"; do
  out=${target//[^A-Za-z]/_}
  "$tool" export -q "$target" -o "where_$out.csv" --order zip --where 'CityState~, TX' --since 01/01/1990 2> "where_$out.err" ||
    e2e_fail "selection of $target: $(cat "where_$out.err")"
  status=0
  "$tool" duplicates -q "$target" --households --csv -o "twice_$out.csv" || status=$?
  [ "$status" -le 1 ] || e2e_fail "duplicates of $target: exit $status"
  "$tool" delete -q --yes "$target" NEW2 || e2e_fail "delete NEW2 from $target"
done
cmp "where_${files//[^A-Za-z]/_}.csv" "where_${base//[^A-Za-z]/_}.csv" || e2e_fail "the selections differ"
cmp "where_${files//[^A-Za-z]/_}.err" "where_${base//[^A-Za-z]/_}.err" || e2e_fail "the selections' counts differ"
cmp "twice_${files//[^A-Za-z]/_}.csv" "twice_${base//[^A-Za-z]/_}.csv" || e2e_fail "the duplicates differ"
same_outputs "$base"
"$tool" check "$base" > out.txt 2>&1 && [ "$(cat out.txt)" = "$E2E_SCHEMA: sound, $((count + 1)) customers" ] ||
  e2e_fail "check after the delete: $(cat out.txt)"

# Planted on the server: a name key that is not the fields', a customer
# given another's code (its stored code key left), a live count one off.
name10=$(e2e_sql "SELECT encode(name_key, 'hex') FROM $schema.customers WHERE record_number = 10")
e2e_sql "UPDATE $schema.customers SET name_key = 'AB'::bytea WHERE record_number = 10;
  UPDATE $schema.customers SET cust_code = 'ELLE001' WHERE record_number = 7;
  UPDATE $schema.live_count SET live = live + 1" >/dev/null
code7=$(e2e_sql "SELECT convert_from(code_key, 'LATIN1') FROM $schema.customers WHERE record_number = 7")
status=0
"$tool" check "$base" > out.txt 2>&1 || status=$?
expected="$E2E_SCHEMA.DAT: the key \"$code7\" of record 7 does not match the record's code key \"ELLE001\"
$E2E_SCHEMA.DAT: record 7 has the code \"ELLE001\" of record 1
$E2E_SCHEMA.DAT: the key \"AB\" of record 10 does not match the record's name key"
[ "$status" = 1 ] && [ "$(head -3 out.txt | sed 's/ name key .*/ name key/')" = "$expected" ] ||
  e2e_fail "check of the planted faults: exit $status, $(cat out.txt)"
grep -qx "$E2E_SCHEMA.DAT: the live count is $((count + 2)), but $((count + 1)) customers are there" out.txt &&
  grep -qx "$E2E_SCHEMA: 4 faults" out.txt || e2e_fail "check: $(cat out.txt)"

# What the server base has not got yet, and names it does not have.
refused() {
  local expected=$1 status=0
  shift
  "$tool" "$@" > out.txt 2>&1 || status=$?
  [ "$status" = 2 ] && [ "$(cat out.txt)" = "ruvbase-tool: $expected" ] ||
    e2e_fail "$*: exit $status, $(cat out.txt)"
}
refused "$base: Data Base Is Read Only" rebuild "$base"
refused "S:\\SUB\\$E2E_SCHEMA.DAT: no such drive or directory (drives other than C are mapped by RUVBASE_DRIVE_<letter>)" \
  export "S:\\SUB\\$E2E_SCHEMA.DAT" -o x.csv
refused "S:\\NOBASE.DAT: no such data file" export 'S:\NOBASE.DAT' -o x.csv

# A role that may only read the customers.
e2e_sql "UPDATE $schema.live_count SET live = live - 1;
  UPDATE $schema.customers SET cust_code = convert_from(code_key, 'LATIN1') WHERE record_number = 7;
  UPDATE $schema.customers SET name_key = decode('$name10', 'hex') WHERE record_number = 10" >/dev/null
psql -X -q -c "CREATE ROLE $reader LOGIN" -c "GRANT USAGE ON SCHEMA $schema TO $reader" \
  -c "GRANT SELECT ON ALL TABLES IN SCHEMA $schema TO $reader" >/dev/null
export RUVBASE_DRIVE_R="postgresql://$reader@/${PGDATABASE:-ruvtest}?host=${PGHOST:-}"
read_base="R:\\$E2E_SCHEMA.DAT"
"$tool" export -q "$read_base" -o reader.csv || e2e_fail "the reader's export failed"
cmp reader.csv server_code.csv || e2e_fail "the reader's export differs"
"$tool" check -q "$read_base" > out.txt 2>&1 || e2e_fail "the reader's check: $(cat out.txt)"
refused "$read_base: Data Base Is Read Only" import "$read_base" more.csv
refused "$read_base: Data Base Is Read Only" import "$read_base" in.csv
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = $((count + 1)) ] ||
  e2e_fail "the reader's import changed the live count"

# The screens of the reader: the data base opens and reads; an add, a
# change and a delete are refused with the utilities' words.
E2E_ENV="RUVBASE_DRIVE_S='$RUVBASE_DRIVE_R'"
e2e_start ruvbase
e2e_type_server_base "$E2E_SCHEMA"
e2e_keys F10
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records : $(printf '%7d' $((count + 1)))"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "r10" "01/02/1990" "Reader" "Ray" "" "" "" "10001" "" "" "" ""
e2e_wait_for " Data Base Is Read Only"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "c"
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_type "NEW1"
e2e_keys F10
e2e_wait_for "FIND Display Panel"
e2e_expect_row 8 "Newman"
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_keys Tab Tab Home F6
e2e_type "Changed"
e2e_keys F10
e2e_wait_for " Data Base Is Read Only"
e2e_keys Escape
e2e_wait_for "FIND Display Panel"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_keys Enter
e2e_wait_for " Data Base Is Read Only"
[ "$(e2e_sql "SELECT count(*) FROM $schema.customers WHERE cust_code = 'R10' OR last_name = 'Changed' OR cust_code = 'NEW1'")" = 1 ] ||
  e2e_fail "the reader's add, change or delete was written"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = $((count + 1)) ] ||
  e2e_fail "the reader changed the live count"
e2e_pass
