#!/usr/bin/env bash
# Creating a data base and typing customers into it, in a real terminal:
# start in an empty directory, create BANKCUST, add three customers, leave;
# start again and accept the DATA BASE Entry Panel with F10. The status line
# shows the data base and its three records, and the data file holds exactly
# what was typed.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_wait_for "Parameter File Not Found .. Defaults Used"
e2e_expect_row 12 "RUV-SAMP"

# The name field is edited first: empty it and type the new name.
e2e_keys Home F6
e2e_type "bankcust"
e2e_keys F10
e2e_wait_for "*** File: C:\\BANKCUST.DAT Not Found ***"
e2e_expect_row 21 '"ENTER"-CREATE   "Esc"-RESPECIFY'
e2e_keys Enter
e2e_wait_for "***  Data Base BANKCUST Successfully Opened ***"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Data Base : BANKCUST"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"

e2e_add_customer "bank-001" "12/31/1989" "Smith" "John" "First National Bank" \
  "1 Main St." "Springfield, IL" "62701" "(217) 555-0100" "555-0199" \
  "Prefers mail" "y"
e2e_wait_for "Record Successfully Written"
e2e_wait_for "Current Record # :       1"
e2e_add_customer "BANK-002" "01/02/1990" "Jones" "Mary" "Jones & Co" \
  "22 Elm Ave" "Shelbyville, IL" "62565" "555-0200" "" "" "N"
e2e_wait_for "Current Record # :       2"
e2e_add_customer "Z9" "" "O'Hara" "" "" "" "" "" "" "" "call first" ""
e2e_wait_for "Current Record # :       3"
e2e_expect_row 25 "Records :       3"

e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

# Start again: the panel offers BANKCUST; F10 opens it.
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_expect_row 12 "BANKCUST"
e2e_keys F10
e2e_wait_for "*** Data Base BANKCUST Successfully Opened ***"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Data Base : BANKCUST"
e2e_expect_row 25 "Records :       3"
e2e_keys Escape
e2e_wait_exit 0

# The data file: a header record, then the three customers of 282 bytes,
# each text a length byte, the characters and zeros to its capacity.
dat=$(e2e_file BANKCUST.DAT)
[ -f "$dat" ] || e2e_fail "no BANKCUST.DAT"
for ext in IXC IXN IXZ BAK; do
  [ -f "$(e2e_file "BANKCUST.$ext")" ] || e2e_fail "no BANKCUST.$ext"
done
size=$(stat -c %s "$dat")
[ "$size" = $((282 * 4)) ] || e2e_fail "BANKCUST.DAT is $size bytes"

# field CAPACITY TEXT: the counted string as stored.
field() {
  local cap=$1 text=$2
  local len=${#text}
  printf "\\$(printf %03o "$len")"
  printf '%s' "$text"
  head -c $((cap - len)) /dev/zero
}
# record CODE DATE LAST FIRST COMPANY STREET CITY ZIP BUS HOME COMMENTS ATTN
record() {
  head -c 4 /dev/zero
  field 15 "$1"; field 18 "$2"; field 15 "$3"; field 10 "$4"
  field 40 "$5"; field 40 "$6"; field 30 "$7"; field 10 "$8"
  field 20 "$9"; field 15 "${10}"; field 50 "${11}"; field 1 "${12}"
  field 1 "N"
}
check_record() {
  local n=$1; shift
  local want got
  want=$(record "$@" | od -An -tx1 -v)
  got=$(dd if="$dat" bs=282 skip="$n" count=1 2>/dev/null | od -An -tx1 -v)
  [ "$want" = "$got" ] || e2e_fail "record $n differs:
want $want
got  $got"
}
check_record 1 "BANK-001" "12/31/1989" "Smith" "John" "First National Bank" \
  "1 Main St." "Springfield, IL" "62701" "(217) 555-0100" "555-0199" \
  "Prefers mail" "Y"
check_record 2 "BANK-002" "01/02/1990" "Jones" "Mary" "Jones & Co" \
  "22 Elm Ave" "Shelbyville, IL" "62565" "555-0200" "" "" "N"
check_record 3 "Z9" "" "O'Hara" "" "" "" "" "" "" "" "call first" "N"
e2e_pass
