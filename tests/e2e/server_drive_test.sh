#!/usr/bin/env bash
# A data base on a server drive in a real terminal: drive S mapped to the
# test server, a directory other than \ refused, the data base made with
# CREATE (its schema and tables on the server), customers added (their rows
# and keys on the server), found by code and by zip, browsed in name order,
# a change over a stale read refused, the information screen's figures,
# and the data base opened again by a new program.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
E2E_ENV="RUVBASE_DRIVE_S='$E2E_SERVER_URI'"

e2e_start ruvbase

# A directory the server drive does not have: not found, and no CREATE.
e2e_type_server_base "$E2E_SCHEMA"
e2e_keys BTab Home F6
e2e_type '\CUST\'
e2e_keys F10
e2e_wait_for "*** File: S:\\CUST\\$E2E_SCHEMA.DAT Not Found ***"
e2e_keys Enter
e2e_wait_for "*** File Creation Failed ***"
e2e_keys Enter
[ "$(e2e_sql "SELECT count(*) FROM pg_namespace WHERE nspname = '$schema'")" = 0 ] ||
  e2e_fail "a schema was made for a directory the drive does not have"

# In \ (the panel is back on the directory): CREATE makes the schema.
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys Home F6
e2e_type '\'
e2e_keys F10
e2e_wait_for "*** File: S:\\$E2E_SCHEMA.DAT Not Found ***"
e2e_wait_for '"ENTER"-CREATE'
e2e_keys Enter
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_wait_for "MAIN Selection Menu"
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = 0 ] ||
  e2e_fail "the new data base does not count 0 customers"

# Three customers, in an order that is neither code, name nor zip order.
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "m20" "01/02/1990" "Smith" "Pat" "Smith & Co" "1 Main St" \
  "Springfield, IL" "62701" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 1)"
e2e_add_customer "a10" "01/02/1990" "Adams" "Ann" "" "" "" "10001" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 2)"
e2e_add_customer "z30" "01/02/1990" "Moore" "Jo" "" "" "" "30301" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 3)"
# A code another customer has is refused.
e2e_add_customer "A10" "01/02/1990" "Other" "Al" "" "" "" "" "" "" "" ""
e2e_wait_for "Duplicate Customer Code .. Please Respecify"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       3"

# On the server: one row each, its fields as typed (the code in upper
# case), the code key's bytes, the live count.
[ "$(e2e_sql "SELECT live FROM $schema.live_count")" = 3 ] ||
  e2e_fail "the live count is not 3"
rows=$(e2e_sql "SELECT record_number, cust_code, last_name, company,
  encode(code_key, 'hex') FROM $schema.customers ORDER BY record_number")
expected="1|M20|Smith|Smith & Co|4d3230
2|A10|Adams||413130
3|Z30|Moore||5a3330"
[ "$rows" = "$expected" ] || e2e_fail "rows on the server: $rows"

# Found by code, and by a zip nobody has: the next one.
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "c"
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_type "a10"
e2e_keys F10
e2e_wait_for "FIND Display Panel"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 2)"
e2e_expect_row 8 "Adams"
# Another program changes the customer while it is on the EDIT panel: the
# save is refused and the panel shows the customer as it now is; saved
# again, it is written.
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
[ "$(e2e_sql "UPDATE $schema.customers SET company = 'Desk Two'
  WHERE record_number = 2 RETURNING record_number")" = 2 ] ||
  e2e_fail "the other program's change did not reach the server"
e2e_keys F10
e2e_wait_for "Record Was Changed By Another User .. Not Saved"
e2e_wait_for "Desk Two"
e2e_keys F10
e2e_wait_for "Record Successfully Written"
[ "$(e2e_sql "SELECT cust_code || '|' || company || '|' || row_version
  FROM $schema.customers WHERE record_number = 2")" = "A10|Desk Two|2" ] ||
  e2e_fail "the change over the new read was not written"
e2e_wait_for "FIND Display Panel"
e2e_keys Down
e2e_wait_for "$(printf 'Current Record # : %7d' 1)"
e2e_keys Escape
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "z"
e2e_wait_for "FIND by Zip Code Entry Panel"
e2e_type "20000"
e2e_keys F10
e2e_wait_for "Zip Code Not Found..Next Displayed"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 3)"
e2e_expect_row 8 "Moore"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# The list in name order: Adams, Moore, Smith.
e2e_type "l"
e2e_wait_for "List To Screen"
e2e_type "s"
e2e_wait_for "Sort BY Customer Name"
e2e_type "n"
e2e_wait_for "Customer Code     Customer Name               Company Name"
e2e_expect_row 5 "A10             Adams, Ann"
e2e_expect_row 6 "Z30             Moore, Jo"
e2e_expect_row 7 "M20             Smith, Pat"
e2e_keys Escape
e2e_wait_gone "Customer Code     Customer Name"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# The information screen shows the server's figures.
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "d"
e2e_wait_for "DATA BASE Information Screen"
e2e_expect_row 17 "Allocated          : 4"
e2e_expect_row 18 "Used               : 3"
e2e_keys Enter
e2e_wait_for "Utility Selection Menu"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

# A new program opens the data base on the server as it was left.
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_type_server_base "$E2E_SCHEMA"
e2e_keys F10
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_expect_row 25 "Records :       3"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
