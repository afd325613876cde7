#!/usr/bin/env bash
# The spine of ruvbase in a real terminal: start-up in an empty directory,
# the frame and the MAIN menu, a sub-menu left with F9 and one left with
# Esc, an invalid key, the way out, and the parameter file written.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruvbase
# MAIN first runs the data base selection: create the sample data base,
# keeping no backup.
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys Down
e2e_type "Z"
e2e_keys F10
e2e_wait_for "Not Found"
e2e_keys Enter
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 2 "RUV-BASE"
e2e_row 2 | grep -qE '(January|Feburary|March|April|May|June|July|August|September|October|November|December) [0-9]{2},[0-9]{4} [0-9]{2}:[0-9]{2}[ap]m' ||
  e2e_fail "no clock on row 2"
e2e_expect_row 1 "╔"
e2e_expect_row 6 "A - Add Records"
e2e_expect_row 14 "L - List To File, Labels, Paper, or Screen"
e2e_expect_row 20 "Esc - Leave RUV-BASE"
e2e_expect_row 23 "Messages:"
e2e_expect_row 25 "Data Base :"
e2e_expect_row 25 "Current Record # :       1"

# An invalid key, then a precondition that fails.
e2e_type "x"
e2e_wait_for "Invalid Option .. Select One Of The Options Above"
e2e_type "f"
e2e_wait_for "Current Data Base Is Empty"

# UTILITY, and back with F9.
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_expect_row 16 "S - Refresh The Screen"
e2e_type "b"
e2e_wait_for "No Backup Data Base Selected"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"

# ENVIRONMENT, and back with Esc.
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_expect_row 13 "P - Printer Options"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

# F9 is no key of the MAIN menu.
e2e_keys F9
e2e_wait_for "Invalid Key .. Please Re-Enter"
e2e_expect_row 4 "MAIN Selection Menu"

e2e_keys Escape
e2e_wait_exit 0
prm=$(e2e_file RUVBASE1.PRM)
[ -f "$prm" ] || e2e_fail "no RUVBASE1.PRM"
size=$(stat -c %s "$prm")
[ "$size" = 229 ] || e2e_fail "RUVBASE1.PRM is $size bytes"
e2e_pass
