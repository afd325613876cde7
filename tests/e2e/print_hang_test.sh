#!/usr/bin/env bash
# A printer that takes nothing is "not ready", never a hang, in a real
# terminal: with RUVBASE_LPT1='|sleep ...' the single label (F4) opens the
# not-ready box after the wait and A ends the command ("Label Print
# Aborted"); a hangup or termination signal during the wait ends the
# program with its files closed cleanly and no child or grandchild left;
# the viewer gives up without a box. And a key typed together with Esc during a slow list (every
# record read waits, through the LD_PRELOAD shim) stops it.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 3000
box="Printer is not ready.  Check device LPT1"

# start_with ENV...: ruvbase with the environment words, at the MAIN menu.
start_with() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_ENV="$*" e2e_start ruvbase
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys F10
  e2e_wait_for "MAIN Selection Menu"
}
# show_first: the FIND Display Panel of customer C00001.
show_first() {
  e2e_type "f"
  e2e_wait_for "FIND Selection Menu"
  e2e_type "c"
  e2e_wait_for "FIND by Customer Code Entry Panel"
  e2e_type "C00001"
  e2e_keys F10
  e2e_wait_for "FIND Display Panel"
}
# alive COMMAND: true while a process with exactly that command line runs.
alive() { pgrep -xf -- "$1" >/dev/null; }
# wait_process alive|ended COMMAND: waits until such a process runs, or
# until none does (a killed one may take a moment to go); fails with the
# command and what it waited for.
wait_process() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while if [ "$1" = alive ]; then ! alive "$2"; else alive "$2"; fi; do
    [ $SECONDS -lt $end ] || e2e_fail "no process $2 $1"
    sleep 0.05
  done
}

# Key and Esc together during a slow list: the list stops.
start_with "$(e2e_slow_io_env 1000)"
e2e_type "l"
e2e_wait_for "List OUTPUT Selection Menu"
e2e_type "p"
e2e_wait_for "List SORT Selection Menu"
e2e_type "c"
e2e_wait_for "Is Being Printed By"
e2e_keys x Escape
e2e_wait_for "List SORT Selection Menu"
e2e_wait_gone "Is Being Printed By"
printed=$(grep -c '^    C[0-9]\{5\} ' "$(e2e_file LPT1.PRN)" || true)
[ "$printed" -gt 0 ] && [ "$printed" -lt 3000 ] || e2e_fail "$printed customers printed after x and Esc"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

# F4 on a command that takes nothing: the box after the wait, A ends it.
start_with "RUVBASE_LPT1='|sleep 1017 & wait'"
show_first
e2e_keys F4
wait_process alive "sleep 1017"
e2e_wait_for "$box" 30
e2e_type "a"
e2e_wait_for "Label Print Aborted"
e2e_wait_gone "$box"
wait_process ended "sleep 1017"  # the grandchild goes with A
e2e_leave_display_panel

# A hangup or a termination signal during the wait: the program ends, its
# files closed cleanly, and the command goes with it.
e2e_keys Escape
e2e_wait_exit 0
for signal in HUP TERM; do
  start_with "RUVBASE_LPT1='|sleep 1019 & wait'"
  show_first
  e2e_keys F4
  wait_process alive "sleep 1019"
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  kill -$signal "$pid"
  e2e_wait_process_end "$pid"
  e2e_wait_exit 0
  for f in RUV-SAMP.DAT RUV-SAMP.IXC RUV-SAMP.IXN RUV-SAMP.IXZ; do
    mark=$(od -An -tx1 -j14 -N4 "$(e2e_file $f)" | tr -d ' \n')
    [ "$mark" = 00000000 ] || e2e_fail "SIG$signal: $f still carries the open mark ($mark)"
  done
  wait_process ended "sleep 1019"  # the grandchild goes with the program
done

# The viewer gives up silently after the wait.
e2e_tmux kill-server >/dev/null 2>&1 || true
E2E_ENV="RUVBASE_LPT1='|sleep 1018 & wait'" e2e_start_held ruvbdoc1
e2e_wait_for "Row=0001,Col=001"
e2e_keys t
e2e_wait_for "If you want to print the file enter LPT1 or LPT2"
e2e_keys Home
e2e_type "LPT1"
e2e_keys Enter
wait_process alive "sleep 1018"
e2e_wait_gone "If you want to print the file" 30
e2e_wait_for "Row=0001,Col=001"
e2e_screen | grep -qF "not ready" && e2e_fail "the viewer showed a box"
wait_process ended "sleep 1018"  # the viewer ends its command
e2e_keys Escape
e2e_wait_for "EXIT=0"
e2e_pass
