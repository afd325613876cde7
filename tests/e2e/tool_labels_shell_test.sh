# Label sheets and the list from the DOS COMMAND ENTRY PANEL of the running
# program: ruvbase creates SHOP with two customers (one with ATTN), the
# panel runs ruvbase-tool labels and list on it (the panel has closed the
# files, so the tool may read them; a PDF meant for the terminal is
# refused), and the PDFs hold those customers in their label layouts; back
# in the program the data base is open again.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool_dir=$(dirname "$(e2e_program ruvbase-tool)")
E2E_ENV="SHELL=/bin/sh PATH=$tool_dir:$PATH"
e2e_start ruvbase
e2e_create_base "shop"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "K1" "" "Kowalski" "Ann" "" "1 Elm St." "Maple Falls, OR" \
  "97420" "" "" "" "N"
e2e_wait_for "Record Successfully Written"
e2e_add_customer "K2" "" "Novak" "Pia" "Novak Tools" "2 Oak Ave." \
  "Port Alder, WA" "98498" "" "" "" "Y"
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

e2e_type "c"
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_keys Home F6
e2e_type "ruvbase-tool labels SHOP.DAT --sheet L7160 -o s.pdf && echo LABELS-MADE"
e2e_keys Enter
e2e_wait_for "LABELS-MADE"
e2e_wait_for "Press ANY KEY To Continue"
e2e_keys x
e2e_wait_for "DOS COMMAND ENTRY PANEL"
# Without -o the PDF would go to the terminal: refused.
e2e_keys Home F6
e2e_type "ruvbase-tool list SHOP.DAT; echo STATUS=\$?"
e2e_keys Enter
e2e_wait_for "standard output is a terminal: give -o FILE.pdf"
e2e_wait_for "STATUS=2"
e2e_wait_for "Press ANY KEY To Continue"
e2e_keys x
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_keys Home F6
e2e_type "ruvbase-tool list SHOP.DAT --order name -o l.pdf && echo LIST-MADE"
e2e_keys Enter
e2e_wait_for "LIST-MADE"
e2e_wait_for "Press ANY KEY To Continue"
e2e_keys x
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Data Base : SHOP"

# label_text N: the text inside label N (1 or 2) of the first L7160 row,
# in points (7.21 mm left, 15.15 mm top, 66.04 mm pitch, 63.5 x 38.1 mm).
label_text() {
  local x=$(( $1 == 1 ? 20 : 208 ))
  pdftotext -r 72 -x "$x" -y 43 -W 180 -H 108 -layout "$(e2e_file s.pdf)" - |
    sed 's/^ *//; s/ *$//' | sed '/^\f*$/d;' | tr '\n' '|'
}
[ "$(label_text 1)" = "Ann Kowalski|1 Elm St.|Maple Falls, OR 97420|" ] ||
  e2e_fail "plain label: $(label_text 1)"
[ "$(label_text 2)" = "Novak Tools|2 Oak Ave.|Port Alder, WA 98498|ATTN: Pia Novak|" ] ||
  e2e_fail "ATTN label: $(label_text 2)"
list=$(pdftotext -layout "$(e2e_file l.pdf)" -) || e2e_fail "no list PDF"
case $list in
  *"by Customer Name"*"K1 "*"Kowalski, Ann"*"K2 "*"Novak, Pia"*"Novak Tools"*) ;;
  *) e2e_fail "list: $list" ;;
esac

e2e_keys Escape
e2e_wait_exit 0
e2e_pass
