#!/usr/bin/env bash
# The critical-error box in a real terminal.
#
# Start-up: the program opens its parameter file; here RUVBASE1.PRM is a
# socket, which the system refuses to open as a file (ENXIO): drive C is not
# ready. The socket goes and R retries the open, which now finds no file, so
# the program writes its defaults and shows the DATA BASE Entry Panel.
#
# The data base on drive B, mapped to a directory that is missing (the stick
# is not plugged in): the box over the panel; the stick comes and R retries
# the open, which finds no data base; the stick goes again and the creation
# meets the box once more; A aborts it, the creation fails with the panel's
# own box, and the rows the box covered around it are as before.
#
# A second run aborts at start-up: the open, and then the default save that
# meets the same fault; the program still reaches its panel and leaves the
# socket as it was. A third run makes the socket while the program runs:
# the PRINT OPTION panel's update of the parameter file meets the box, and
# after R and A the panel says "Error Updating Parameter File".
source "$RUVBASE_SRC/tests/e2e/lib.sh"
export LC_ALL=C.UTF-8  # columns of the screen rows are characters

prm=$(e2e_file RUVBASE1.PRM)
make_socket() {
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$prm"
  [ -S "$prm" ] || e2e_fail "no socket made"
}

# Start-up: retry after the cause is gone.
stick=$(e2e_file stick)
make_socket
E2E_ENV="RUVBASE_DRIVE_B=$stick" e2e_start ruvbase
e2e_wait_for "Drive C: is not ready."
e2e_expect_not_ready_box C
rm -f "$prm"
e2e_type "r"
e2e_wait_for "DATA BASE Entry Panel"
e2e_wait_for "Parameter File Not Found .. Defaults Used"
e2e_wait_gone "Drive C: is not ready."
[ -f "$prm" ] || e2e_fail "RUVBASE1.PRM not written after the retry"
size=$(stat -c %s "$prm")
[ "$size" = 229 ] || e2e_fail "RUVBASE1.PRM is $size bytes"

# The data base on drive B, which is not ready.
e2e_keys Up Up Home F6
e2e_type "B"
e2e_keys F10
e2e_wait_for "Drive B: is not ready."
e2e_expect_not_ready_box B
e2e_expect_row 8 "Data Base Drive"
mkdir "$stick"
e2e_type "r"
e2e_wait_for "*** File: B:\\RUV-SAMP.DAT Not Found ***"
e2e_expect_row 21 '"ENTER"-CREATE   "Esc"-RESPECIFY'
rows_before=$(e2e_screen | sed -n '9p;15p;16p')
rmdir "$stick"
e2e_keys Enter
e2e_wait_for "Drive B: is not ready."
e2e_expect_not_ready_box B
e2e_type "a"
e2e_wait_for "*** File Creation Failed ***"
e2e_wait_gone "Drive B: is not ready."
# Rows 9, 15 and 16 are outside the panel's own box: as before the box.
[ "$(e2e_screen | sed -n '9p;15p;16p')" = "$rows_before" ] ||
  e2e_fail "the rows under the box were not restored"
e2e_keys Enter
e2e_wait_for "** Warning ** No Data Base Open"
e2e_keys Escape
e2e_wait_exit 0
[ ! -e "$stick" ] || e2e_fail "the stick came back"

# Abort, twice.
rm -f "$prm"
make_socket
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_wait_for "Drive C: is not ready."
e2e_expect_not_ready_box C
e2e_type "a"
e2e_wait_for "Drive C: is not ready."
e2e_type "A"
e2e_wait_for "DATA BASE Entry Panel"
e2e_wait_for "Parameter File Not Found .. Defaults Used"
e2e_wait_gone "Drive C: is not ready."
e2e_keys Escape
e2e_wait_exit 0
[ -S "$prm" ] || e2e_fail "the socket was replaced"

# A parameter file that goes bad while the program runs: the PRINT OPTION
# panel's update meets the box, R retries it (the box again), A gives up.
rm -f "$prm"
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_create_base
rm -f "$prm"
make_socket
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "p"
e2e_wait_for "PRINT OPTION Entry Panel"
e2e_keys F10
e2e_wait_for "Options Have Been Updated"
e2e_keys Enter
e2e_wait_for "Drive C: is not ready."
e2e_expect_not_ready_box C
e2e_expect_row 21 '"ENTER"-UPDATE PARAMETER FILE   "Esc"-LEAVE'
e2e_type "r"
e2e_wait_for "Drive C: is not ready."
e2e_type "A"
e2e_wait_for "Error Updating Parameter File"
e2e_wait_gone "Drive C: is not ready."
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
[ -S "$prm" ] || e2e_fail "the socket was replaced"
e2e_pass
