#!/usr/bin/env bash
# Browsing, changing, deleting and finding customers in a real terminal: a
# data base of thirty customers typed in, the list in name order paged down
# and up, a customer changed from the list with F2 and one deleted with F3,
# then one found by zip code and stepped through with the arrows.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruvbase
e2e_create_base "bankcust"

# Thirty customers, typed in an order that is neither name nor zip order.
last_names=(Quinn Adams Moore Baker Lewis Young Clark Evans Irving Nash
  Foster Owens Green Price Hill Reed Jones Smith King Turner Walsh Vance
  Upton Xavier Dunn Ellis Ford Gray Hale Ives)
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
for i in $(seq 1 30); do
  code=$(printf "C%02d" "$i")
  zip=$(printf "6%04d" $(((i * 37) % 100)))
  e2e_add_customer "$code" "01/02/1990" "${last_names[$((i - 1))]}" "Pat" \
    "Company $i" "" "" "$zip" "" "" "" ""
  e2e_wait_for "$(printf 'Current Record # : %7d' "$i")"
done
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :      30"

# name_row N NAME: row N of the list shows the customer named NAME.
name_row() { e2e_expect_row "$1" "$2, Pat"; }

# Name order: Adams Baker Clark Dunn Ellis Evans Ford Foster Gray Green
# Hale Hill Irving Ives Jones King Lewis Moore Nash Owens Price Quinn Reed
# Smith Turner Upton Vance Walsh Xavier Young.
e2e_type "l"
e2e_wait_for "List To Screen"
e2e_type "s"
e2e_wait_for "Sort BY Customer Name"
e2e_type "n"
e2e_wait_for "Customer Code     Customer Name               Company Name"
e2e_expect_row 5 "C02             Adams, Pat"
e2e_expect_row 5 "Company 2"
name_row 20 "King"
e2e_expect_row 25 "Current Record # :       2"

# PgDn from the first page: the last page, pointer on its first line.
e2e_keys PageDown
e2e_wait_for "$(printf 'Current Record # : %7d' 17)"
e2e_expect_row 5 "►C17             Jones, Pat"
name_row 20 "Young"
# PgDn on the last page: the pointer goes to the last line.
e2e_keys PageDown
e2e_wait_for "***** BOTTOM OF DATABASE *****"
e2e_expect_row 20 "►C06             Young, Pat"
# PgUp: the first page, pointer on its last line.
e2e_keys PageUp
e2e_wait_for "$(printf 'Current Record # : %7d' 19)"
name_row 5 "Adams"
e2e_expect_row 20 "►C19             King, Pat"
# PgUp on the first page: the pointer goes to the first line.
e2e_keys PageUp
e2e_wait_for "***** TOP OF DATABASE *****"
e2e_expect_row 5 "►C02"

# F2 on Adams: a new first name; back in the list its line shows it.
e2e_keys F2
e2e_wait_for "EDIT Record Entry Panel"
e2e_keys Tab Tab Tab Home F6
e2e_type "Ann"
e2e_keys F10
e2e_wait_for "Customer Code     Customer Name               Company Name"
e2e_wait_for "Adams, Ann"
e2e_expect_row 5 "►C02             Adams, Ann"

# F3 on Baker: the line goes, Clark moves up.
e2e_keys Down
e2e_wait_for "$(printf 'Current Record # : %7d' 4)"
e2e_keys F3
e2e_wait_for "Verify DELETE Panel"
e2e_expect_row 13 "BAKER          PAT"
e2e_keys Enter
e2e_wait_for "Record Successfully Deleted"
e2e_expect_row 6 "►C07             Clark, Pat"
e2e_expect_row 25 "Records :      29"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 7)"

e2e_keys Escape
e2e_wait_gone "Customer Code     Customer Name"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# Find by zip code: customer 5 (Lewis) has zip 60085; the zips next to it
# are 60081 (customer 13, Green) and 60088 (customer 24, Xavier).
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "z"
e2e_wait_for "FIND by Zip Code Entry Panel"
e2e_type "60085"
e2e_keys F10
e2e_wait_for "FIND Display Panel"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 5)"
e2e_expect_row 8 "Lewis"
e2e_keys Down
e2e_wait_for "$(printf 'Current Record # : %7d' 24)"
e2e_expect_row 8 "Xavier"
# One key at a time: keys typed ahead of the panel are dropped.
e2e_keys Up
e2e_wait_for "$(printf 'Current Record # : %7d' 5)"
e2e_keys Up
e2e_wait_for "$(printf 'Current Record # : %7d' 13)"
e2e_expect_row 8 "Green"
# A zip that nobody has: the next one is shown.
e2e_keys Escape
e2e_wait_for "FIND by Zip Code Entry Panel"
e2e_type "60086"
e2e_keys F10
e2e_wait_for "Zip Code Not Found..Next Displayed"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 24)"

e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
