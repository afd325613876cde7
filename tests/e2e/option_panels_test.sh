#!/usr/bin/env bash
# The option panels in a real terminal: give the headings yellow on blue on
# the COLOR panel and 50 lines per page on the PRINT OPTION panel, write
# both to the parameter file, start again, and see the new heading colours
# and the new value on the panel. The colour swatches show in their own
# colours.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

# The attribute sequence of yellow on blue (PC colours 14 on 1).
yellow_on_blue=$'\e[93m\e[44m'

# The first start creates the data base RUV-SAMP.
e2e_start ruvbase
e2e_create_base
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "c"
e2e_wait_for "COLOR Options Entry Panel"
e2e_expect_row 13 "Header Forgrnd  ═══► H"
e2e_expect_row 13 "Header Bakgrnd  ═══► 4 ├────┐"
e2e_expect_row 17 "_0_ _1_ _2_ _3_ _4_ _5_ _6_ _7_    _A_ _B_ _C_ _D_ _E_ _F_ _G_ _H_"
# Colour 0 is black on black: seven swatches show before the gap.
e2e_expect_row 18 "      ███ ███ ███ ███ ███ ███ ███    ███ ███"
# Swatches in their true colours: red (4) and bright yellow (14).
swatches=$(e2e_screen -e | sed -n 18p)
grep -qF $'\e[31m███' <<<"$swatches" || e2e_fail "no red swatch: $swatches"
grep -qF $'\e[93m███' <<<"$swatches" || e2e_fail "no yellow swatch: $swatches"

# Header foreground G (yellow), background 1 (blue). A wrong background
# first.
for _ in $(seq 12); do e2e_keys Tab; done
e2e_type "g"
e2e_keys Tab
e2e_type "9"
e2e_keys Tab
e2e_wait_for "Background Color Must Be From 0 To 7"
e2e_type "1"
e2e_keys F10
e2e_wait_for "Colors Have Been Updated"
e2e_expect_row 21 '"ENTER"-UPDATE PARAMETER FILE   "Esc"-LEAVE'
e2e_keys Enter
e2e_wait_for "Parameter File Updated"
e2e_wait_for "COLOR Options Entry Panel"
e2e_expect_row 13 "Header Forgrnd  ═══► G"
heading=$(e2e_screen -e | sed -n 4p)
grep -qF "${yellow_on_blue} COLOR Options Entry Panel " <<<"$heading" ||
  e2e_fail "heading not yellow on blue at once: $heading"
e2e_keys Escape
e2e_wait_for "ENVIRONMENT Option Selection Menu"

# Lines per page 50; 5 is refused first and shows as 05.
e2e_type "p"
e2e_wait_for "PRINT OPTION Entry Panel"
e2e_expect_row 8 "Number Of Lines Per Page For Print     ═══► 66 (9 to 99)"
e2e_keys Home F6
e2e_type "5"
e2e_keys Tab
e2e_wait_for "Select 9 to 99"
e2e_expect_row 8 "═══► 05"
e2e_type "50"
e2e_keys F10
e2e_wait_for "Options Have Been Updated"
e2e_keys Enter
e2e_wait_for "Parameter File Updated"
e2e_wait_for "PRINT OPTION Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

prm=$(e2e_file RUVBASE1.PRM)
[ "$(stat -c %s "$prm")" = 229 ] || e2e_fail "parameter file is not 229 bytes"
header=$(od -An -tu2 -j16 -N2 "$prm" | tr -d ' ')
[ "$header" = 30 ] || e2e_fail "HeaderAttr in the file is $header, not 30"
lines=$(od -An -tu2 -j38 -N2 "$prm" | tr -d ' ')
[ "$lines" = 50 ] || e2e_fail "LinesPerPage in the file is $lines, not 50"

# Start again: the headings are yellow on blue, the panel shows 50.
e2e_tmux kill-server >/dev/null 2>&1 || true
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "MAIN Selection Menu"
heading=$(e2e_screen -e | sed -n 4p)
grep -qF "${yellow_on_blue} MAIN Selection Menu " <<<"$heading" ||
  e2e_fail "MAIN heading not yellow on blue after the start: $heading"
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "p"
e2e_wait_for "PRINT OPTION Entry Panel"
e2e_expect_row 8 "═══► 50"
e2e_keys Escape
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "c"
e2e_wait_for "COLOR Options Entry Panel"
e2e_expect_row 13 "Header Forgrnd  ═══► G"
e2e_expect_row 13 "Header Bakgrnd  ═══► 1"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
