#!/usr/bin/env bash
# Shell commands from the MAIN menu, in a real terminal: create BANKCUST
# with one customer, open the DOS COMMAND ENTRY PANEL, list the data base's
# files (the output stands on the normal screen above the key prompt on
# row 25), press a key, run long and unterminated outputs (also in a taller
# terminal), start the interactive shell with an empty command and leave it
# with exit, then leave the panel: the data base is open as before and takes
# another customer. Last, commands delete index files: leaving the panel
# reports it and only the data base selection is left.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

E2E_ENV="SHELL=/bin/sh"
e2e_start ruvbase
e2e_create_base "bankcust"

# add_customer CODE: one customer with only its code.
add_customer() {
  e2e_type "a"
  e2e_wait_for "ADD Records Entry Panel"
  e2e_type "$1"
  e2e_keys F10
  e2e_wait_for "Record Successfully Written"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}
add_customer "ONE"
e2e_expect_row 25 "Records :       1"

# (capture-pane leaves out the blanks at the end of a row)
prompt=" Press ANY KEY To Continue"
blanks39=$(printf '%39s' '')

# run_command TEXT: types the command over the field's text and runs it.
run_command() {
  e2e_keys Home F6
  if [ -n "$1" ]; then e2e_type "$1"; fi
  e2e_keys Enter
}

# back_to_panel: a key after a command brings the panel back.
back_to_panel() {
  e2e_keys x
  e2e_wait_for "DOS COMMAND ENTRY PANEL"
  e2e_wait_for "RUV-BASE"
}

e2e_type "c"
e2e_wait_for "DOS COMMAND ENTRY PANEL"
e2e_expect_row 21 'Press "F10" - Enter   "Esc" - Leave'
# The panel has closed the files: the code index's header on disk names
# its root page.
root=$(od -An -tu4 -j8 -N4 "$(e2e_file BANKCUST.IXC)" | tr -d ' ')
[ "$root" != 0 ] || e2e_fail "BANKCUST.IXC has no root page on disk"

run_command "ls BANKCUST.*"
e2e_wait_for "$prompt"
e2e_expect_row 1 "BANKCUST.BAK"
e2e_expect_row 1 "BANKCUST.DAT"
e2e_expect_row 1 "BANKCUST.IXZ"
[ "$(e2e_row 25)" = "$blanks39$prompt" ] || e2e_fail "row 25: $(e2e_row 25)"
for row in $(seq 2 24); do
  [ -z "$(e2e_row "$row" | tr -d ' ')" ] || e2e_fail "row $row is not empty"
done
cursor=$(e2e_tmux display -p -t t '#{cursor_x},#{cursor_y},#{cursor_flag}')
[ "$cursor" = "65,23,1" ] || e2e_fail "cursor (x,y,shown) $cursor"
back_to_panel
e2e_expect_row 6 "ls BANKCUST.*"
e2e_expect_row 25 "Data Base : BANKCUST"

# Output longer than the screen scrolls; the prompt stands below its end.
run_command "seq 1 40"
e2e_wait_for "$prompt"
e2e_expect_row 24 "40"
[ "$(e2e_row 1)" = "17" ] || e2e_fail "row 1: $(e2e_row 1)"
e2e_expect_row 25 "$prompt"
back_to_panel

# Output without a line end keeps its line.
run_command "printf unterminated"
e2e_wait_for "$prompt"
[ "$(e2e_row 1)" = "unterminated" ] || e2e_fail "row 1: $(e2e_row 1)"
e2e_expect_row 25 "$prompt"
back_to_panel

# In a taller terminal the prompt goes below output that passes row 25.
e2e_resize 80 30
e2e_wait_for "DOS COMMAND ENTRY PANEL"
run_command "seq 1 28"
e2e_wait_for "$prompt"
e2e_expect_row 28 "28"
[ "$(e2e_row 29)" = "$blanks39$prompt" ] || e2e_fail "row 29: $(e2e_row 29)"
back_to_panel
e2e_resize 80 25
e2e_wait_for "DOS COMMAND ENTRY PANEL"

# An empty command starts the interactive shell until exit.
run_command ""
e2e_wait_gone "DOS COMMAND ENTRY PANEL"
e2e_type "echo inside-the-shell"
e2e_keys Enter
e2e_wait_for "inside-the-shell"
# The terminal is in its normal mode: the cursor is shown.
[ "$(e2e_tmux display -p -t t '#{cursor_flag}')" = 1 ] ||
  e2e_fail "no cursor in the interactive shell"
e2e_type "exit"
e2e_keys Enter
e2e_wait_for "$prompt"
back_to_panel
[ "$(e2e_row 6)" = "═══►" ] || e2e_fail "row 6: $(e2e_row 6)"

# Leaving reopens the data base as it was.
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Data Base : BANKCUST"
e2e_expect_row 25 "Records :       1"
e2e_screen | grep -qF "ERROR RE-OPENING" && e2e_fail "reopen failed"
add_customer "TWO"
e2e_expect_row 25 "Records :       2"

# Commands that delete index files: leaving reports it, and with no data
# base open the DATA BASE Entry Panel is the only way on, never a menu with
# the data file and without its indexes. Chosen again there, the data base
# gets its indexes made anew; Esc there ends the program.
# delete_and_leave FILES: runs rm on them and leaves the panel.
delete_and_leave() {
  e2e_type "c"
  e2e_wait_for "DOS COMMAND ENTRY PANEL"
  run_command "rm $1"
  e2e_wait_for "$prompt"
  back_to_panel
  e2e_keys Escape
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_wait_for "ERROR RE-OPENING CURRENT INDEX"
  if e2e_row 25 | grep -qF "BANKCUST"; then
    e2e_fail "row 25 still names BANKCUST"
  fi
}
delete_and_leave "BANKCUST.IXN BANKCUST.IXZ"
e2e_keys F10
e2e_wait_for "*** Data Base BANKCUST Successfully Opened ***"
e2e_wait_for "MAIN Selection Menu"
for f in IXC IXN IXZ; do
  [ -s "$(e2e_file BANKCUST.$f)" ] || e2e_fail "no BANKCUST.$f"
done
e2e_expect_row 25 "Data Base : BANKCUST"
e2e_expect_row 25 "Records :       2"
add_customer "THREE"
e2e_expect_row 25 "Records :       3"

delete_and_leave "BANKCUST.IXC"
e2e_keys Escape
e2e_wait_exit 0
# The data file was closed in order: three customers, nothing deleted.
header=$(od -An -td4 -N8 "$(e2e_file BANKCUST.DAT)" | tr -s ' ')
[ "$header" = " -1 0" ] || e2e_fail "data file header: $header"
size=$(stat -c %s "$(e2e_file BANKCUST.DAT)")
[ "$size" = $((4 * 282)) ] || e2e_fail "data file size $size"
e2e_pass
