#!/usr/bin/env bash
# Backup, restore and the information screen on a server data base, in a
# real terminal, beside a data base of files with the same customers under
# the same numbers (the sample imported into both, one deleted from both):
# the information screen shows the server's figures; the server's backup
# is the files' backup byte for byte but the trailer's date; it restores
# into the files, whose backup restores into the server again, a customer
# added since then lost; the exports of all of them are the same in the
# three orders, and the server's numbers, live count and keys sound. A
# role that may only read sees the figures and makes a backup, but its
# restore and rebuild are refused.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
reader="${schema}_reader"
trap 'psql -X -q -c "DROP SCHEMA IF EXISTS $schema CASCADE" -c "DROP ROLE IF EXISTS $reader" >/dev/null 2>&1 || true; e2e_cleanup' EXIT
export RUVBASE_DRIVE_S="$E2E_SERVER_URI"
E2E_ENV="RUVBASE_DRIVE_S='$E2E_SERVER_URI'"
tool=$(e2e_program ruvbase-tool)
base="S:\\$E2E_SCHEMA.DAT"
files="$E2E_SCHEMA.DAT"
bak="$E2E_SCHEMA.BAK"
cd "$E2E_DIR"

count=$(($(wc -l < "$RUVBASE_SRC/sample/customers.csv") - 1))
live=$((count - 1))
for target in "$files" "$base"; do
  "$tool" import -q "$target" "$RUVBASE_SRC/sample/customers.csv" &&
    "$tool" delete -q --yes "$target" CALL001 ||
    e2e_fail "the sample into $target failed"
done

# exports NAME PREFIX: the exports of NAME in the three orders.
exports() {
  local order
  for order in code name zip; do
    "$tool" export -q "$1" -o "$2_$order.csv" --order "$order" ||
      e2e_fail "export of $1 in $order order failed"
  done
}
# same A B: the exports of prefix A and B are the same, byte for byte.
same() {
  local order
  for order in code name zip; do
    cmp "$1_$order.csv" "$2_$order.csv" || e2e_fail "$2 differs from $1 in $order order"
  done
}
exports "$files" files
exports "$base" server
same files server

# open DRIVE NAME: the data base NAME in \ of the drive, its backup in C:\.
open() {
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys BTab BTab
  e2e_type "$1"
  e2e_keys Tab Home F6
  e2e_type '\'
  e2e_keys Tab Home F6
  e2e_type "$2"
  e2e_keys Tab
  e2e_type "C"
  e2e_keys Tab Home F6
  e2e_type '\'
  e2e_keys F10
}
# figures ALLOCATED USED: from the MAIN menu, the information screen.
figures() {
  e2e_type "u"
  e2e_wait_for "Utility Selection Menu"
  e2e_type "d"
  e2e_wait_for "DATA BASE Information Screen"
  e2e_expect_row 17 "Allocated          : $1"
  e2e_expect_row 18 "Used               : $2"
  e2e_keys Enter
  e2e_wait_for "Utility Selection Menu"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}
leave() {
  e2e_keys Escape
  e2e_wait_exit 0
  e2e_tmux kill-session -t t
}

# The files' backup, put aside; then the server's.
e2e_start ruvbase
open C "$E2E_SCHEMA"
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
figures $((count + 1)) "$live"
e2e_backup
leave
mv "$bak" files.bak

e2e_start ruvbase
open S "$E2E_SCHEMA"
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
figures $((count + 1)) "$live"
e2e_backup
leave
[ "$(stat -c %s "$bak")" = "$(stat -c %s files.bak)" ] ||
  e2e_fail "the server's backup is $(stat -c %s "$bak") bytes, the files' $(stat -c %s files.bak)"
# The header and the customers (282 bytes each); the trailer has the time.
cmp -n $((282 * (live + 1))) "$bak" files.bak ||
  e2e_fail "the server's backup differs from the files'"

# The server's backup restores into the files.
rm "$files" "$E2E_SCHEMA.IXC" "$E2E_SCHEMA.IXN" "$E2E_SCHEMA.IXZ"
e2e_start ruvbase
open C "$E2E_SCHEMA"
e2e_wait_for "*** Backup Data Base WAS Found ***"
e2e_keys Enter
e2e_wait_for "Restore Data Base VERIFY Panel"
e2e_expect_row 13 "Number Of Used Records: $(printf '%5d' "$live")"
e2e_keys Enter
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records : $(printf '%7d' "$live")"
# The files' backup of what was restored, for the way back.
e2e_backup
leave
exports "$files" restored
same files restored

# Back: a customer added to the server since, lost by the restore of the
# files' backup, which runs in one transaction with the rebuild after it.
printf 'CustCode,LastName,Zip\r\nLATE1,Later,99999\r\n' > late.csv
"$tool" import -q "$base" late.csv || e2e_fail "the late customer was not added"
e2e_start ruvbase
open S "$E2E_SCHEMA"
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records : $(printf '%7d' "$count")"
e2e_restore "Number Of Used Records: $(printf '%5d' "$live")"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records : $(printf '%7d' "$live")"
figures $((live + 1)) "$live"
leave
exports "$base" back
same files back
[ "$(e2e_sql "SELECT min(record_number), max(record_number), count(*) FROM $schema.customers")" = "1|$live|$live" ] ||
  e2e_fail "the restored numbers are not 1 to $live"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = "$live" ] ||
  e2e_fail "the live count after the restore is not $live"
"$tool" check "$base" > out.txt 2>&1 || e2e_fail "check after the restore: $(cat out.txt)"
# The next add takes the number after the restored ones.
"$tool" import -q "$base" late.csv || e2e_fail "the late customer was not added again"
[ "$(e2e_sql "SELECT record_number FROM $schema.customers WHERE cust_code = 'LATE1'")" = "$count" ] ||
  e2e_fail "the add after the restore did not take number $count"

# A role that may only read: the figures and a backup, no restore.
psql -X -q -c "CREATE ROLE $reader LOGIN" -c "GRANT USAGE ON SCHEMA $schema TO $reader" \
  -c "GRANT SELECT ON ALL TABLES IN SCHEMA $schema TO $reader" >/dev/null
E2E_ENV="RUVBASE_DRIVE_S='postgresql://$reader@/${PGDATABASE:-ruvtest}?host=${PGHOST:-}'"
rm "$bak"
e2e_start ruvbase
open S "$E2E_SCHEMA"
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
figures $((count + 1)) "$count"
e2e_backup
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "r"
e2e_wait_for " Data Base Is Read Only"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
leave
[ -s "$bak" ] || e2e_fail "the reader's backup was not made"
e2e_pass
