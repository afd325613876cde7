#!/usr/bin/env bash
# The data base survives what a user does to a terminal: a second copy of
# the program in a second window is refused with nothing changed; closing
# the window while a menu waits closes every file in order (clean headers,
# no repair needed at the next start); a data file that exists but cannot
# be opened (here a socket, which is no regular file: refused before any
# file is opened) is never created over; a termination signal
# while a panel waits closes everything in order as well.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

prog=$(e2e_program ruvbase)

# Bytes 14 to 17 of a file's header, in hex: the open mark, 00000000 when
# the file was closed cleanly.
mark_of() { od -An -tx1 -j14 -N4 "$(e2e_file "$1")" | tr -d ' \n'; }

# The screen of window 1 (the second copy).
second_screen() { e2e_tmux capture-pane -p -t t:1; }
second_wait_for() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $end ]; do
    if second_screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  echo "--- second window:" >&2
  second_screen >&2
  e2e_fail "second window: timed out waiting for: $1"
}

e2e_start ruvbase
e2e_create_base bankcust
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_type "SAFE-001"
e2e_keys Tab Tab
e2e_type "Keeper"
e2e_keys F10
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
[ "$(mark_of BANKCUST.DAT)" = 4f50454e ] || e2e_fail "open data file unmarked"

# A second copy on the same data base, in a second window.
sums_before=$(cd "$E2E_DIR" && md5sum BANKCUST.DAT BANKCUST.BAK)
e2e_tmux new-window -t t:1 -c "$E2E_DIR" \
  "env TERM=tmux-256color LANG=C.UTF-8 $(printf '%q' "$prog")"
second_wait_for "DATA BASE Entry Panel"
second_wait_for "BANKCUST"
e2e_tmux send-keys -t t:1 F10
second_wait_for "*** File: C:\\BANKCUST.DAT Is In Use ***"
second_wait_for "Another Copy Of RUV-BASE Has This Data Base Open"
e2e_tmux send-keys -t t:1 x
second_wait_for "** Warning ** No Data Base Open"
second_pid=$(e2e_tmux list-panes -t t:1 -F '#{pane_pid}')
e2e_tmux send-keys -t t:1 Escape
e2e_wait_process_end "$second_pid"
[ "$(cd "$E2E_DIR" && md5sum BANKCUST.DAT BANKCUST.BAK)" = "$sums_before" ] ||
  e2e_fail "the refused copy changed the data base"

# Closing the window while the MAIN menu waits: an orderly close.
e2e_tmux select-window -t t:0
shell_pid=$(e2e_tmux list-panes -t t:0 -F '#{pane_pid}')
prog_pid=$(pgrep -P "$shell_pid" | head -n 1)
[ -n "$prog_pid" ] || e2e_fail "no program process"
e2e_tmux kill-window -t t:0
e2e_wait_process_end "$prog_pid"
for f in BANKCUST.DAT BANKCUST.IXC BANKCUST.IXN BANKCUST.IXZ BANKCUST.BAK; do
  [ "$(mark_of "$f")" = 00000000 ] || e2e_fail "$f not closed cleanly"
done
[ "$(stat -c %s "$(e2e_file BANKCUST.DAT)")" = 564 ] ||
  e2e_fail "the customer is not in the data file"
grep -q "SAFE-001" "$(e2e_file BANKCUST.DAT)" || e2e_fail "customer lost"

# The next start opens it as it was.
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "*** Data Base BANKCUST Successfully Opened ***"
e2e_expect_row 25 "Records :       1"

# A data file that exists but cannot be opened.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
  "$(e2e_file OTHER.DAT)"
e2e_type "d"
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys Home F6
e2e_type "other"
e2e_keys F10
e2e_wait_for "*** File: C:\\OTHER.DAT Cannot Be Opened ***"
e2e_wait_for "Nothing Was Created Or Changed"
e2e_type "x"
e2e_wait_for "** Warning ** No Data Base Open"
[ -S "$(e2e_file OTHER.DAT)" ] || e2e_fail "OTHER.DAT was replaced"
[ ! -e "$(e2e_file OTHER.IXC)" ] || e2e_fail "index files were made"

# A termination signal while a panel waits for a key: an orderly close too.
e2e_keys Home F6
e2e_type "bankcust"
e2e_keys F10
e2e_wait_for "*** Data Base BANKCUST Successfully Opened ***"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_type "SAFE-002"
e2e_keys F10
e2e_wait_for "Record Successfully Written"
[ "$(mark_of BANKCUST.DAT)" = 4f50454e ] || e2e_fail "open data file unmarked"
shell_pid=$(e2e_tmux list-panes -t t -F '#{pane_pid}')
kill -TERM "$(pgrep -P "$shell_pid" | head -n 1)"
e2e_wait_exit 0
for f in BANKCUST.DAT BANKCUST.IXC BANKCUST.IXN BANKCUST.IXZ; do
  [ "$(mark_of "$f")" = 00000000 ] || e2e_fail "$f not closed cleanly"
done
grep -q "SAFE-002" "$(e2e_file BANKCUST.DAT)" || e2e_fail "customer lost"
e2e_pass
