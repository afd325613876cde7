#!/usr/bin/env bash
# Printing through a command (RUVBASE_LPT1='|...') in a real terminal, with
# 3,000 customers. Each run is spooled and handed to the command whole at
# its end: a command that fails at the close, answered R once it is willing,
# prints the whole list exactly once (its bytes equal a plain run's to the
# printer file, the title's time masked); so does one that stops reading
# after 150 lines; A aborts without a success message, with the command's
# stderr line in the message area and in LPT1.LOG. The alignment box is on
# the screen while a slow command still has the alignment labels.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 3000

# start_printing TARGET: ruvbase with RUVBASE_LPT1=TARGET, at the MAIN menu.
start_printing() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_ENV="RUVBASE_LPT1=$(printf %q "$1")" e2e_start ruvbase
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys F10
  e2e_wait_for "MAIN Selection Menu"
}
# print_list: from the MAIN menu, the list by customer code.
print_list() {
  e2e_type "l"
  e2e_wait_for "List OUTPUT Selection Menu"
  e2e_type "p"
  e2e_wait_for "List SORT Selection Menu"
  e2e_type "c"
}
leave() {
  e2e_keys F9
  e2e_wait_for "MAIN Selection Menu"
  e2e_keys Escape
  e2e_wait_exit 0
}
# masked FILE: the printout with the time of its title lines masked.
masked() { sed 's/ as of .* by Customer Code/ as of TIME by Customer Code/' "$1"; }
# wait_file_lines FILE N: waits until the file has N lines.
wait_file_lines() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $end ]; do
    [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ] && return 0
    sleep 0.05
  done
  e2e_fail "$1 has not got $2 lines"
}
box="Printer is not ready.  Check device LPT1"
lines=$((56 * 66))  # 55 full pages of 54 customers and one of 30

# The plain run, to the printer file.
start_printing ""
print_list
wait_file_lines "$(e2e_file LPT1.PRN)" $lines
e2e_wait_gone "Is Being Printed By"
e2e_wait_for "List SORT Selection Menu"
leave
masked "$(e2e_file LPT1.PRN)" >"$(e2e_file plain.txt)"
[ "$(wc -l <"$(e2e_file plain.txt)")" -eq $lines ] || e2e_fail "plain run: $(wc -l <"$(e2e_file plain.txt)") lines"

# retried_list UNWILLING: the list through a command that runs UNWILLING
# until the file FLAG is there and then prints to OUT; FLAG is made while
# the box is up and R answers it. OUT must be the plain run, once.
retried_list() {
  rm -f "$(e2e_file FLAG)" "$(e2e_file OUT)"
  start_printing "|if [ -e FLAG ]; then cat >> OUT; else $1; fi"
  print_list
  e2e_wait_for "$box"
  [ ! -e "$(e2e_file OUT)" ] || e2e_fail "the unwilling command printed"
  touch "$(e2e_file FLAG)"
  e2e_type "r"
  e2e_wait_gone "$box"
  e2e_wait_for "List SORT Selection Menu"
  cmp -s <(masked "$(e2e_file OUT)") "$(e2e_file plain.txt)" ||
    e2e_fail "after R the job is not the plain run ($(wc -l <"$(e2e_file OUT)") lines)"
  leave
}

# A command that fails when the run closes.
retried_list "echo run >> RUNS; exit 1"
[ "$(wc -l <"$(e2e_file RUNS)")" -eq 1 ] || e2e_fail "the command ran $(wc -l <"$(e2e_file RUNS)") times before"
# A command that stops reading after 150 lines.
retried_list "head -n 150 >> PART"
[ "$(wc -l <"$(e2e_file PART)")" -eq 150 ] || e2e_fail "PART: $(wc -l <"$(e2e_file PART)") lines"

# A: the run ends without a success message; the command's reason shows.
start_printing '|cat >/dev/null; echo "lp: printer HP-4 is offline" >&2; exit 1'
e2e_type "l"
e2e_wait_for "List OUTPUT Selection Menu"
e2e_type "l"
e2e_wait_for "List SORT Selection Menu"
e2e_type "c"
e2e_wait_for "$box"
e2e_type "a"
e2e_wait_gone "$box"
e2e_wait_for "Messages: lp: printer HP-4 is offline"
e2e_wait_for "List SORT Selection Menu"
e2e_screen | grep -qF "Successfully Printed" && e2e_fail "a success message after A"
grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} LPT1: lp: printer HP-4 is offline$' "$(e2e_file LPT1.LOG)" ||
  e2e_fail "LPT1.LOG: $(cat "$(e2e_file LPT1.LOG)")"
# The message stays until the next key.
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_wait_gone "lp: printer HP-4 is offline"
e2e_keys Escape
e2e_wait_exit 0

# A slow command: the alignment box is there while it has the labels.
start_printing '|sleep 1; cat >> LABELS'
e2e_type "l"
e2e_wait_for "List OUTPUT Selection Menu"
e2e_type "l"
e2e_wait_for "List SORT Selection Menu"
e2e_type "c"
e2e_wait_for "Alignment Labels Now Being Printed"
[ ! -s "$(e2e_file LABELS)" ] || e2e_fail "the labels were printed before the box showed"
e2e_wait_for '"A"-Alignment Labels'
[ "$(wc -l <"$(e2e_file LABELS)")" -eq 12 ] || e2e_fail "LABELS: $(wc -l <"$(e2e_file LABELS)") lines"
e2e_keys Escape
e2e_wait_for "List SORT Selection Menu"
leave
e2e_pass
