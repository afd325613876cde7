#!/usr/bin/env bash
# A command shell that cannot start, in a real terminal: with SHELL empty a
# command on the DOS COMMAND ENTRY PANEL runs nothing, and the start result
# "File/Path Not Found" stands on row 25 of the normal screen beside the key
# prompt; a key brings the panel back with the command, and leaving the
# panel finds the data base open as before.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

E2E_ENV="SHELL="
e2e_start ruvbase
e2e_create_base "bankcust"

e2e_type "c"
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_type "touch ran.txt"
e2e_keys Enter
e2e_wait_for "Press ANY KEY To Continue"
padding=$(printf '%20s' '')
want="File/Path Not Found$padding Press ANY KEY To Continue"
[ "$(e2e_row 25)" = "$want" ] || e2e_fail "row 25: $(e2e_row 25)"
for row in $(seq 1 24); do
  [ -z "$(e2e_row "$row" | tr -d ' ')" ] || e2e_fail "row $row is not empty"
done
# The result text is in the error message colours, not the prompt's.
coloured=$(e2e_screen -e | sed -n 25p)
text_style=${coloured%%File/Path*}
prompt_style=${coloured#*Found}
prompt_style=${prompt_style%%Press*}
[ -n "$text_style" ] || e2e_fail "result text without colour: $coloured"
[ "$text_style" != "$prompt_style" ] || e2e_fail "one colour on row 25"
[ ! -e "$(e2e_file ran.txt)" ] || e2e_fail "the command ran"

e2e_keys x
e2e_wait_for "RUV-BASE"
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_expect_row 6 "touch ran.txt"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Data Base : BANKCUST"
e2e_screen | grep -qF "ERROR RE-OPENING" && e2e_fail "reopen failed"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
