#!/usr/bin/env bash
# The critical-error box in a real terminal. At start-up the program opens
# its parameter file; here RUVBASE1.PRM is a socket, which the system
# refuses to open as a file (ENXIO): drive C is not ready. First run: the
# box, then the socket goes and R retries the open, which now finds no file,
# so the program writes its defaults and reaches the MAIN menu. Second run:
# A aborts the open, the default save that follows meets the same fault and
# is aborted too, and the program still reaches the MAIN menu, leaving the
# socket as it was.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

prm=$(e2e_file RUVBASE1.PRM)
make_socket() {
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$prm"
  [ -S "$prm" ] || e2e_fail "no socket made"
}

# The box at column 18, rows 9 to 16.
expect_box() {
  local blank44
  blank44=$(printf '%44s' '')
  local border
  border=$(printf '═%.0s' $(seq 44))
  local pad
  pad=$(printf '%17s' '')
  [ "$(e2e_row 9)" = "$pad╔$border╗" ] || e2e_fail "top border"
  [ "$(e2e_row 10)" = "$pad║$blank44║" ] || e2e_fail "row 10"
  [ "$(e2e_row 11)" = "$pad║           Drive C: is not ready.           ║" ] ||
    e2e_fail "row 11"
  [ "$(e2e_row 12)" = "$pad║     Check the disk and close the door.     ║" ] ||
    e2e_fail "row 12"
  [ "$(e2e_row 13)" = "$pad║$blank44║" ] || e2e_fail "row 13"
  [ "$(e2e_row 14)" = "$pad║     Press 'A' to ABORT or any other key    ║" ] ||
    e2e_fail "row 14"
  [ "$(e2e_row 15)" = "$pad║                  to RETRY                  ║" ] ||
    e2e_fail "row 15"
  [ "$(e2e_row 16)" = "$pad╚$border╝" ] || e2e_fail "bottom border"
}

# Retry after the cause is gone.
make_socket
e2e_start ruvbase
e2e_wait_for "Drive C: is not ready."
expect_box
rm -f "$prm"
e2e_type "r"
e2e_wait_for "MAIN Selection Menu"
e2e_wait_gone "Drive C: is not ready."
e2e_keys Escape
e2e_wait_exit 0
[ -f "$prm" ] || e2e_fail "RUVBASE1.PRM not written after the retry"
size=$(stat -c %s "$prm")
[ "$size" = 229 ] || e2e_fail "RUVBASE1.PRM is $size bytes"

# Abort, twice.
rm -f "$prm"
make_socket
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_wait_for "Drive C: is not ready."
expect_box
e2e_type "a"
e2e_wait_for "Drive C: is not ready."
e2e_type "A"
e2e_wait_for "MAIN Selection Menu"
e2e_wait_gone "Drive C: is not ready."
e2e_expect_row 23 "Messages:"
e2e_keys Escape
e2e_wait_exit 0
[ -S "$prm" ] || e2e_fail "the socket was replaced"
e2e_pass
