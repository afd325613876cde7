#!/usr/bin/env bash
# Two desks on one data base on a server drive, each a program in its own
# terminal: a customer added at one is found at the other; a change saved
# over a customer the other desk changed meanwhile is refused with the
# customer as it now is; a customer the other desk deleted meanwhile is a
# deleted line in the browse list, and its delete and its change say so,
# the count on the server kept right.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
E2E_ENV="RUVBASE_DRIVE_S='$E2E_SERVER_URI'"

# find_code CODE: from the MAIN Selection Menu, the FIND Display Panel of
# the customer of that code.
find_code() {
  e2e_type "f"
  e2e_wait_for "FIND Selection Menu"
  e2e_type "c"
  e2e_wait_for "FIND by Customer Code Entry Panel"
  e2e_type "$1"
  e2e_keys F10
  e2e_wait_for "FIND Display Panel"
}

# Desk one makes the data base and adds four customers.
e2e_desk t
e2e_start ruvbase
e2e_create_server_base "$E2E_SCHEMA"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "a10" "01/02/1990" "Adams" "Ann" "" "" "" "10001" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 1)"
e2e_add_customer "b20" "01/02/1990" "Brown" "Bo" "" "" "" "20002" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 2)"
e2e_add_customer "c30" "01/02/1990" "Clark" "Cy" "" "" "" "30003" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 3)"
e2e_add_customer "d40" "01/02/1990" "Dunn" "Di" "" "" "" "40004" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 4)"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

# Desk two opens it and finds what desk one added.
e2e_desk d2
e2e_start ruvbase
e2e_type_server_base "$E2E_SCHEMA"
e2e_keys F10
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_expect_row 25 "Records :       4"
find_code "b20"
e2e_expect_row 8 "Brown"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 2)"

# Both edit Brown; desk one saves first, desk two's save is refused and
# its panel shows desk one's change.
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_desk t
find_code "b20"
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_keys Tab Tab Tab Tab Home F6
e2e_type "Desk One"
e2e_keys F10
e2e_wait_for "Record Successfully Written"
e2e_desk d2
e2e_keys Tab Tab Tab Tab Home F6
e2e_type "Desk Two"
e2e_keys F10
e2e_wait_for "Record Was Changed By Another User .. Not Saved"
e2e_wait_for "Desk One"
[ "$(e2e_sql "SELECT company FROM $schema.customers WHERE cust_code = 'B20'")" \
  = "Desk One" ] || e2e_fail "the change over a stale read was written"
e2e_keys Escape
e2e_wait_for "FIND Display Panel"
e2e_keys Escape
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# Desk two browses in name order: Adams, Brown, Clark, Dunn.
e2e_type "l"
e2e_wait_for "List To Screen"
e2e_type "s"
e2e_wait_for "Sort BY Customer Name"
e2e_type "n"
e2e_wait_for "Customer Code     Customer Name"
e2e_expect_row 5 "A10             Adams, Ann"
e2e_expect_row 6 "B20             Brown, Bo"
e2e_expect_row 7 "C30             Clark, Cy"
e2e_expect_row 8 "D40             Dunn, Di"

# Desk one deletes Brown: at desk two its line, acted on, is a deleted one.
e2e_desk t
e2e_wait_for "FIND Display Panel"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_keys Enter
e2e_wait_for "Record Deleted..Next Shown"
e2e_desk d2
e2e_keys Down
e2e_wait_for "$(printf 'Current Record # : %7d' 2)"
e2e_keys F2
e2e_wait_for "Record Was Deleted By Another User"
e2e_expect_row 6 "*** DELETED ***"

# Both delete Adams: desk two confirms after desk one's delete.
e2e_keys Up
e2e_wait_for "$(printf 'Current Record # : %7d' 1)"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_desk t
e2e_keys Up
e2e_wait_for "Adams"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_keys Enter
e2e_wait_for "Record Deleted..Next Shown"
e2e_desk d2
e2e_keys Enter
e2e_wait_for "Record Was Deleted By Another User"
e2e_wait_gone "Verify DELETE Panel"
[ "$(e2e_sql "SELECT count(*) || '|' || (SELECT live FROM $schema.live_count)
  FROM $schema.customers")" = "2|2" ] ||
  e2e_fail "the raced delete counted the customer twice"
e2e_expect_row 25 "Records :       2"
e2e_expect_row 6 "C30             Clark, Cy"

# Desk two edits Clark while desk one deletes it: the save writes nothing
# and its line is a deleted one.
e2e_keys Down
e2e_wait_for "$(printf 'Current Record # : %7d' 3)"
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_desk t
e2e_wait_for "Clark"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_keys Enter
e2e_wait_for "Record Deleted..Next Shown"
e2e_wait_for "Dunn"
e2e_desk d2
e2e_keys Tab Tab Tab Tab Home F6
e2e_type "Too Late"
e2e_keys F10
e2e_wait_for "Record Was Deleted By Another User"
e2e_wait_for "Customer Code     Customer Name"
e2e_expect_row 6 "*** DELETED ***"
[ "$(e2e_sql "SELECT count(*) || '|' || (SELECT live FROM $schema.live_count)
  FROM $schema.customers")" = "1|1" ] ||
  e2e_fail "the save over a deleted customer wrote it"

# Both leave cleanly.
e2e_keys Escape
e2e_wait_gone "Customer Code     Customer Name"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
e2e_desk t
e2e_keys Escape
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
