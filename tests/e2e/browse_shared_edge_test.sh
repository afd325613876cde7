#!/usr/bin/env bash
# Two desks on one data base on a server drive: desk two browses in code
# order, its window holding the first hundred customers; desk one deletes
# the customer on the window's last line and adds one just past it. Desk
# two pages on: the deleted line is a deleted one, the fill goes on from
# its place (no "Error Finding Next Record"), showing desk one's add and
# the customers after it, to the bottom.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
schema=${E2E_SCHEMA,,}
E2E_ENV="RUVBASE_DRIVE_S='$E2E_SERVER_URI'"

# page_to CODE: PgDn, then waits until row 5 shows CODE (the list drops keys
# typed before it waits for them, so each key waits for the one before).
page_to() {
  e2e_keys PgDn
  local end=$((SECONDS + E2E_TIMEOUT))
  until e2e_row 5 | grep -qF "$1 "; do
    [ $SECONDS -lt $end ] || e2e_fail "row 5 never showed $1"
    sleep 0.05
  done
}

# Desk one makes the data base; 150 customers C00001 .. C00150 go in as
# the program stores them (keys of ASCII fields are their upper case).
e2e_desk t
e2e_start ruvbase
e2e_create_server_base "$E2E_SCHEMA"
e2e_sql "WITH n AS (SELECT i, 'C' || lpad(i::text, 5, '0') AS code,
    'Last' || lpad(i::text, 5, '0') AS last FROM generate_series(1, 150) i),
  added AS (INSERT INTO $schema.customers (cust_code, date, last_name,
    first_name, company, street, city_state, zip, bus_phone, home_phone,
    comments, attn, spare, code_key, name_key, zip_key)
  SELECT code, '01/02/1990', last, 'First', '', '', '', '10001', '', '', '',
    '', '', convert_to(code, 'UTF8'),
    convert_to(upper(rpad(last, 15) || 'First'), 'UTF8'),
    convert_to('10001', 'UTF8') FROM n RETURNING 1)
  UPDATE $schema.live_count SET live = (SELECT count(*) FROM added)
  RETURNING live" >/dev/null

# Desk two lists in code order; the window's last line, C00100, is not yet
# shown.
e2e_desk d2
e2e_start ruvbase
e2e_type_server_base "$E2E_SCHEMA"
e2e_keys F10
e2e_wait_for "Data Base $E2E_SCHEMA Successfully Opened"
e2e_expect_row 25 "Records :     150"
e2e_type "l"
e2e_wait_for "List To Screen"
e2e_type "s"
e2e_wait_for "Sort By Customer Code"
e2e_type "c"
e2e_wait_for "Customer Code     Customer Name"
e2e_expect_row 5 "C00001          Last00001, First"
for top in C00016 C00031 C00046 C00061 C00076; do page_to "$top"; done
e2e_expect_row 20 "C00091          Last00091"

# Desk one deletes C00100 and adds C00100A, which sorts after it.
e2e_desk t
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "c"
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_type "C00100"
e2e_keys F10
e2e_wait_for "FIND Display Panel"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_keys Enter
e2e_wait_for "Record Deleted..Next Shown"
e2e_keys Escape
e2e_wait_for "FIND by Customer Code Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "c00100a" "01/02/1990" "Added" "Late" "" "" "" "10001" "" "" "" ""
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

# Desk two pages on past its window's edge.
e2e_desk d2
page_to C00091
e2e_expect_row 20 "C00105          Last00105"
e2e_expect_row 14 "*** DELETED ***"
e2e_expect_row 15 "C00100A         Added, Late"
e2e_expect_row 16 "C00101          Last00101"
e2e_screen | grep -q "Error Finding Next Record" &&
  e2e_fail "the fill stopped at the line deleted elsewhere"
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_keys Escape
e2e_wait_for "Customer Code     Customer Name"
page_to C00105
page_to C00120
page_to C00135
e2e_expect_row 20 "C00150          Last00150"
e2e_keys PgDn
e2e_wait_for "BOTTOM OF DATABASE"
e2e_expect_row 25 "Records :     150"
e2e_screen | grep -q "Error Finding Next Record" &&
  e2e_fail "paging on ended in an error"

e2e_keys Escape
e2e_wait_gone "Customer Code     Customer Name"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
e2e_desk t
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
