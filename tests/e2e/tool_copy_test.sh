#!/usr/bin/env bash
# ruvbase-tool copy from a shell: a data base of files with numbers left
# unused (customers deleted) copied onto a server and from there into new
# files: the three exports the same byte for byte in every order, every
# customer under its number on the server and in the files; the target
# that exists refused, --replace copying over it, a copy onto itself
# refused; an add after the copy takes the next number.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
export RUVBASE_DRIVE_S="$E2E_SERVER_URI"
tool=$(e2e_program ruvbase-tool)
base="S:\\$E2E_SCHEMA.DAT"
cd "$E2E_DIR"

count=$(($(wc -l < "$RUVBASE_SRC/sample/customers.csv") - 1))
"$tool" import -q FILES.DAT "$RUVBASE_SRC/sample/customers.csv" ||
  e2e_fail "the sample was not imported"
# The second and the last customers go: numbers 2 and $count are unused.
first=$(sed -n 2p "$RUVBASE_SRC/sample/customers.csv" | cut -d, -f1)
second=$(sed -n 3p "$RUVBASE_SRC/sample/customers.csv" | cut -d, -f1)
last=$(tail -1 "$RUVBASE_SRC/sample/customers.csv" | cut -d, -f1)
"$tool" delete -q --yes FILES.DAT "$second" "$last" || e2e_fail "the delete failed"
live=$((count - 2))

"$tool" copy FILES.DAT "$base" > out.txt 2>&1 &&
  [ "$(cat out.txt)" = "copied: $live customers" ] || e2e_fail "copy onto the server: $(cat out.txt)"
"$tool" copy "$base" BACK.DAT > out.txt 2>&1 &&
  [ "$(cat out.txt)" = "copied: $live customers" ] || e2e_fail "copy from the server: $(cat out.txt)"

for order in code name zip; do
  "$tool" export -q FILES.DAT -o "$order.files.csv" --order "$order" &&
    "$tool" export -q "$base" -o "$order.server.csv" --order "$order" &&
    "$tool" export -q BACK.DAT -o "$order.back.csv" --order "$order" ||
    e2e_fail "an export in $order order failed"
  cmp "$order.files.csv" "$order.server.csv" && cmp "$order.files.csv" "$order.back.csv" ||
    e2e_fail "the copies differ in $order order"
done
[ "$(wc -l < code.files.csv)" = $((live + 1)) ] || e2e_fail "the export is short"

# The numbers: on the server by its rows, in the files by the record of
# each of them, the same bytes in the original and in the copy back.
[ "$(e2e_sql "SELECT count(*), min(record_number), max(record_number), bool_and(record_number <> 2)
  FROM $schema.customers")" = "$live|1|$((count - 1))|t" ] ||
  e2e_fail "the numbers on the server: $(e2e_sql "SELECT count(*), min(record_number), max(record_number) FROM $schema.customers")"
[ "$(e2e_sql "SELECT record_number FROM $schema.customers WHERE cust_code = '$first'")" = 1 ] ||
  e2e_fail "$first is not number 1 on the server"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = "$live" ] || e2e_fail "the live count"
"$tool" check "$base" > out.txt 2>&1 || e2e_fail "check of the server copy: $(cat out.txt)"
"$tool" check BACK.DAT > out.txt 2>&1 || e2e_fail "check of the files copy: $(cat out.txt)"
# same_slots A B: every customer's record, by the server's numbers, the
# same in the data files A and B.
same_slots() {
  local n
  for n in $(e2e_sql "SELECT record_number FROM $schema.customers ORDER BY 1"); do
    cmp -s -n 282 -i $((282 * n)):$((282 * n)) "$1" "$2" || return 1
  done
}
same_slots FILES.DAT BACK.DAT || e2e_fail "a customer of the files copy is not under its number"
printf 'CustCode,LastName\r\nNEXT1,Next\r\n' > next.csv
"$tool" import -q "$base" next.csv || e2e_fail "the add after the copy failed"
[ "$(e2e_sql "SELECT record_number FROM $schema.customers WHERE cust_code = 'NEXT1'")" = "$count" ] ||
  e2e_fail "the add after the copy did not take number $count"

# A target that exists is refused and left as it was; --replace copies over.
refused() {
  local status=0
  "$tool" copy "$@" > out.txt 2>&1 || status=$?
  [ "$status" = 2 ] && [ "$(cat out.txt)" = "ruvbase-tool: $2 exists; --replace to overwrite it" ] ||
    e2e_fail "copy $*: exit $status, $(cat out.txt)"
}
cp BACK.DAT back.before
refused FILES.DAT "$base"
refused "$base" BACK.DAT
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = $((live + 1)) ] || e2e_fail "the refused copy changed the server"
cmp BACK.DAT back.before || e2e_fail "the refused copy changed the files"
"$tool" copy -q --replace "$base" BACK.DAT && "$tool" export -q BACK.DAT -o replaced.csv ||
  e2e_fail "copy --replace into files"
grep -q '^NEXT1,' replaced.csv && [ "$(wc -l < replaced.csv)" = $((live + 2)) ] ||
  e2e_fail "the files replaced do not hold the server's customers"
"$tool" copy -q --replace FILES.DAT "$base" || e2e_fail "copy --replace onto the server"
"$tool" export -q "$base" -o server.csv && cmp server.csv code.files.csv ||
  e2e_fail "the server replaced does not hold the files' customers"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = "$live" ] || e2e_fail "the live count after --replace"
# Onto itself, even with --replace: refused, nothing lost.
status=0
"$tool" copy --replace FILES.DAT "$E2E_DIR/FILES.DAT" > out.txt 2>&1 || status=$?
[ "$status" = 2 ] && [ "$(cat out.txt)" = "ruvbase-tool: FROM and TO are the same data base" ] ||
  e2e_fail "a copy onto itself: exit $status, $(cat out.txt)"
"$tool" export -q FILES.DAT -o self.csv && cmp self.csv code.files.csv || e2e_fail "the copy onto itself changed it"
e2e_pass
