#!/usr/bin/env bash
# Backup and restore in a real terminal, with the backup on a mapped drive
# (B: is a folder of the test directory): create BANKCUST, add customers,
# back up; delete the data file from the shell, start again and restore
# from the prompt; every customer is found again by code, name and zip.
# Then a customer added after the backup is lost by a restore from the
# UTILITY menu, and the information screen shows where the files are.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

mkdir -p "$E2E_DIR/usb/custbk"
E2E_ENV="RUVBASE_DRIVE_B=$E2E_DIR/usb"

e2e_start ruvbase
e2e_select_base bankcust b '\custbk\'
e2e_wait_for '"ENTER"-CREATE'
e2e_keys Enter
e2e_wait_for "MAIN Selection Menu"

# add CODE LAST ZIP
add() {
  e2e_type "$1"
  e2e_keys Tab Tab
  e2e_type "$2"
  e2e_keys Tab Tab Tab Tab Tab
  e2e_type "$3"
  e2e_keys F10
  e2e_wait_for "Record Successfully Written"
  e2e_wait_for "Current Record # :       $4"
}
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
add "BANK-001" "Smith" "62701" 1
add "BANK-002" "Jones" "62565" 2
add "Z9" "O'Hara" "10001" 3
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

e2e_backup
e2e_keys Escape
e2e_wait_exit 0
[ -s "$E2E_DIR/usb/custbk/BANKCUST.BAK" ] || e2e_fail "no backup on drive B"

rm "$(e2e_file BANKCUST.DAT)"
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "*** File: C:\\BANKCUST.DAT Not Found ***"
e2e_expect_row 13 "*** Backup Data Base WAS Found ***"
e2e_keys Enter
e2e_wait_for "Restore Data Base VERIFY Panel"
e2e_expect_row 13 "Number Of Used Records:     3"
e2e_keys Enter
e2e_wait_for "***  Data Base BANKCUST Successfully Opened ***"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       3"

# find ORDER PANEL RECORD TEXT...: finds a customer through one index by
# the texts typed into the panel's fields (Tab between them).
find() {
  local order=$1 panel=$2 record=$3
  shift 3
  e2e_type "f"
  e2e_wait_for "FIND Selection Menu"
  e2e_type "$order"
  e2e_wait_for "$panel"
  local first=1 text
  for text in "$@"; do
    [ $first = 1 ] || e2e_keys Tab
    first=0
    e2e_keys Home F6
    e2e_type "$text"
  done
  e2e_keys F10
  e2e_wait_for "FIND Display Panel"
  e2e_wait_for "$(printf 'Current Record # : %7d' "$record")"
  e2e_keys F9
  e2e_wait_for "MAIN Selection Menu"
}
# Every customer is found again by code, by name and by zip.
find c "FIND by Customer Code Entry Panel" 1 "bank-001"
find c "FIND by Customer Code Entry Panel" 2 "BANK-002"
find c "FIND by Customer Code Entry Panel" 3 "z9"
find n "FIND by Customer Name Entry Panel" 1 "Smith"
find n "FIND by Customer Name Entry Panel" 2 "Jones"
find n "FIND by Customer Name Entry Panel" 3 "O'Hara"
find z "FIND by Zip Code Entry Panel" 1 "62701"
find z "FIND by Zip Code Entry Panel" 2 "62565"
find z "FIND by Zip Code Entry Panel" 3 "10001"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
add "NEW-1" "Later" "99999" 4
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       4"

# A restore from the menu loses the customer added since the backup.
e2e_restore
e2e_type "d"
e2e_wait_for "DATA BASE Information Screen"
e2e_expect_row 14 'B:\CUSTBK\'
e2e_expect_row 17 "Allocated          : 4"
e2e_expect_row 18 "Used               : 3"
e2e_keys Enter
e2e_wait_for "Utility Selection Menu"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       3"
e2e_keys Escape
e2e_wait_exit 0

# Every customer is in each index again, the later one in none.
for key in BANK-001 BANK-002 Z9; do
  grep -qa -- "$key" "$(e2e_file BANKCUST.IXC)" || e2e_fail "$key not in .IXC"
done
for key in SMITH JONES "O'HARA"; do
  grep -qa -- "$key" "$(e2e_file BANKCUST.IXN)" || e2e_fail "$key not in .IXN"
done
for key in 62701 62565 10001; do
  grep -qa -- "$key" "$(e2e_file BANKCUST.IXZ)" || e2e_fail "$key not in .IXZ"
done
if grep -qa -- "NEW-1" "$(e2e_file BANKCUST.IXC)"; then
  e2e_fail "NEW-1 still in .IXC"
fi
e2e_pass
