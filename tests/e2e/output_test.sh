#!/usr/bin/env bash
# The three outputs in a real terminal: a data base of three customers,
# labels two across (set on the PRINT OPTION panel, with 20 lines a page),
# a list by zip code and an export by name. The printer file LPT1.PRN and
# the .NUF file hold exactly the expected bytes.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruvbase
e2e_create_base "bankcust"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "bank-001" "12/31/1989" "Smith" "John" "First National Bank" \
  "1 Main St." "Springfield, IL" "62701" "(217) 555-0100" "555-0199" \
  "Prefers mail" "y"
e2e_wait_for "Current Record # :       1"
e2e_add_customer "BANK-002" "01/02/1990" "Jones" "Mary" "Jones & Co" \
  "22 Elm Ave" "Shelbyville, IL" "62565" "555-0200" "" "" "N"
e2e_wait_for "Current Record # :       2"
e2e_add_customer "Z9" "" "O'Hara" "" "" "" "" "" "" "" "call first" ""
e2e_wait_for "Current Record # :       3"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

# 20 lines a page, two labels across.
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "p"
e2e_wait_for "PRINT OPTION Entry Panel"
e2e_keys Home F6
e2e_type "20"
e2e_keys Tab Tab Tab Home F6
e2e_type "2"
e2e_keys F10
e2e_wait_for "Options Have Been Updated"
e2e_keys Enter
e2e_wait_for "Parameter File Updated"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# Labels by code: the alignment labels, then Enter.
e2e_type "l"
e2e_wait_for "List OUTPUT Selection Menu"
e2e_type "l"
e2e_wait_for "List SORT Selection Menu"
e2e_type "c"
e2e_wait_for '"A"-Alignment Labels   "ENTER"-Begin Print   "Esc"-Leave'
e2e_keys Enter
e2e_wait_for "*** Data Base Labels Successfully Printed ***"
e2e_wait_for "List SORT Selection Menu"
e2e_keys Escape
e2e_wait_for "List OUTPUT Selection Menu"

# The list by zip code.
e2e_type "p"
e2e_wait_for "List SORT Selection Menu"
e2e_type "z"
e2e_wait_for "List SORT Selection Menu"
e2e_keys Escape
e2e_wait_for "List OUTPUT Selection Menu"

# The export by name, as C:\CUSTLIST.NUF.
e2e_type "f"
e2e_wait_for "List SORT Selection Menu"
e2e_type "n"
e2e_wait_for "NU-FORMS File Entry Panel"
e2e_keys Home F6
e2e_type "custlist"
e2e_keys F10
e2e_wait_for "Successfully Created"
e2e_expect_row 12 "C:\\CUSTLIST.NUF"
e2e_keys Enter
e2e_wait_for "List SORT Selection Menu"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

# The printer file: the labels, then the list, whose title carries the
# time it was printed.
prn=$(e2e_file LPT1.PRN)
[ -f "$prn" ] || e2e_fail "no LPT1.PRN"
title=$(sed -n 27p "$prn")
grep -qE '^ *Data Base BANKCUST as of [A-Z][a-z]+ [0-9]{2},[0-9]{4} [0-9]{2}:[0-9]{2}[ap]m by Zip Code'$'\r''$' <<<"$title" ||
  e2e_fail "list title: $title"
want=$(mktemp)
e2e_crlf >"$want" <<'EOF_PRN'
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
 |
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
  ********************              ********************|
 |
  First National Bank               Mary Jones|
  1 Main St.                        Jones & Co|
  Springfield, IL 62701             22 Elm Ave|
                                    Shelbyville, IL 62565|
  ATTN: John Smith                  |
 |
                                    |
   O'Hara                           |
                                    |
                                    |
                                    |
 |
                                                                      Page    1|
 |
TITLE|
 |
    Customer Code     Customer Name               Company Name                  |
 |
    Z9              O'Hara                      |
    BANK-002        Jones, Mary                 Jones & Co|
    BANK-001        Smith, John                 First National Bank|
 |
 |
 |
 |
 |
 |
 |
 |
 |
 |
 |
EOF_PRN
got=$(mktemp)
sed '27s/.*/TITLE\r/' "$prn" >"$got"
cmp "$want" "$got" || e2e_fail "LPT1.PRN differs: $(diff <(cat -A "$want") <(cat -A "$got"))"

# The export: twelve lines a customer, by name, nothing after the last.
e2e_crlf >"$want" <<'EOF_NUF'
BANK-002|
01/02/1990|
Jones|
Mary|
Jones & Co|
22 Elm Ave|
Shelbyville, IL|
62565|
555-0200|
|
|
N|
Z9|
|
O'Hara|
|
|
|
|
|
|
|
call first|
N|
BANK-001|
12/31/1989|
Smith|
John|
First National Bank|
1 Main St.|
Springfield, IL|
62701|
(217) 555-0100|
555-0199|
Prefers mail|
Y|
EOF_NUF
nuf=$(e2e_file CUSTLIST.NUF)
[ -f "$nuf" ] || e2e_fail "no CUSTLIST.NUF"
cmp "$want" "$nuf" || e2e_fail "CUSTLIST.NUF differs: $(diff <(cat -A "$want") <(cat -A "$nuf"))"
rm -f "$want" "$got"
e2e_pass
