# ruvbdoc1 in a real terminal: the first page and its status line, PgDn,
# finding a word, going to a line, printing to a file and to LPT1, and Esc
# leaving the page on the screen.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

doc="$RUVBASE_SRC/documents/ruvbdoc1.txt"
# Line N of the document as the viewer shows it (no CR, no form feed
# lines in the lines used here).
doc_line() { sed -n "${1}p" "$doc" | tr -d '\r' | sed 's/ *$//'; }
row_text() { e2e_row "$1" | sed 's/ *$//'; }
status() { printf 'Row=%04d,Col=%03d' "$1" "$2"; }

e2e_start_held ruvbdoc1
e2e_wait_for "RUV-BASE User's Manual, Part 1"
e2e_wait_for "Esc=Quit,T=Print,F=Find,C=Cont,Keys=↑,↓,→,←,PgUp,PgDn,Home,End,$(status 1 1)"
e2e_expect_row 1 "RUV-BASE User's Manual, Part 1"
[ "$(row_text 5)" = "$(doc_line 4)" ] || e2e_fail "row 5 is not line 4"
[ "$(row_text 24)" = "$(doc_line 23)" ] || e2e_fail "row 24 is not line 23"

# PgDn: line 23 at the top.
e2e_keys PageDown
e2e_wait_for "$(status 23 1)"
[ "$(row_text 2)" = "$(doc_line 23)" ] || e2e_fail "PgDn: row 2 is not line 23"

# F finds a word further on (the search ignores case) and puts its line at
# the top.
word="Characters"
want=$(awk -v from=23 'NR >= from && tolower($0) ~ /characters/ { print NR; exit }' "$doc")
e2e_keys f
e2e_wait_for "Enter string:"
e2e_type "$word"
e2e_keys Enter
e2e_wait_for "$(status "$want" 1)"
[ "$(row_text 2)" = "$(doc_line "$want")" ] || e2e_fail "find: row 2 is not line $want"

# C finds the next one.
next=$(awk -v from="$want" 'NR > from && tolower($0) ~ /characters/ { print NR; exit }' "$doc")
e2e_keys c
e2e_wait_for "$(status "$next" 1)"

# N goes to a line.
target=$(grep -n "5\.  THE KEYS" "$doc" | cut -d: -f1)
e2e_keys N
e2e_wait_for "Enter line number:"
e2e_type "$target"
e2e_keys Enter
e2e_wait_for "$(status "$target" 1)"
e2e_expect_row 2 "5.  THE KEYS"

# Right scrolls sideways, Home comes back.
e2e_keys Right
e2e_wait_for "$(status "$target" 21)"
e2e_keys Home
e2e_wait_for "$(status 1 1)"

# T prints the whole text, exactly as stored, to a file.
e2e_keys t
e2e_wait_for "If you want to print the file enter LPT1 or LPT2"
e2e_expect_row 6 "  ENTER:"
e2e_type "MANUAL.TXT"
e2e_keys Enter
e2e_wait_gone "If you want to print the file"
e2e_wait_for "$(status 1 1)"
out=$(e2e_file MANUAL.TXT)
[ -f "$out" ] || e2e_fail "no MANUAL.TXT"
[ "$(stat -c %s "$out")" = "$(stat -c %s "$doc")" ] || e2e_fail "MANUAL.TXT has $(stat -c %s "$out") bytes"
cmp -s "$out" "$doc" || e2e_fail "MANUAL.TXT differs from the document"

# lpt1 (any case) is the printer: LPT1.PRN in the start directory, with
# RUVBASE_LPT1 unset. The print field keeps the last name: empty it first.
e2e_keys T
e2e_wait_for "If you want to print the file enter LPT1 or LPT2"
e2e_expect_row 6 "MANUAL.TXT"
e2e_keys Home
e2e_type "lpt1"
e2e_keys Enter
e2e_wait_gone "If you want to print the file"
cmp -s "$(e2e_file LPT1.PRN)" "$doc" || e2e_fail "LPT1.PRN differs from the document"

# Esc ends with exit code 0; the page stays on the screen, the status line
# goes, and the shell goes on from row 24.
e2e_keys Escape
e2e_wait_for "EXIT="
e2e_expect_row 24 "EXIT=0"
e2e_expect_row 1 "RUV-BASE User's Manual, Part 1"
[ "$(row_text 5)" = "$(doc_line 4)" ] || e2e_fail "after Esc: row 5 is not line 4"
e2e_screen | grep -qF "Esc=Quit" && e2e_fail "the status line stayed"
e2e_pass
