#!/usr/bin/env bash
# A single label on a printer that is not there, in a real terminal:
# RUVBASE_LPT1 names a device that does not exist. F4 on the FIND Display
# Panel meets the box "Printer is not ready.  Check device LPT1"; R tries
# again and meets it once more (the box rings the bell each time it comes);
# A aborts, and the panel says "Label Print Aborted". Then a printer file
# that can be written takes the label.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

# Every bell of the terminal adds a line to this file.
bells=$(e2e_file bells.log)
count_bells() { if [ -f "$bells" ]; then wc -l <"$bells"; else echo 0; fi; }
# wait_bells N: waits until the terminal has rung N times.
wait_bells() {
  local end=$((SECONDS + E2E_TIMEOUT))
  while [ $SECONDS -lt $end ]; do
    [ "$(count_bells)" -ge "$1" ] && return 0
    sleep 0.05
  done
  e2e_fail "the bell rang $(count_bells) times, not $1"
}

# show_customer: from the MAIN menu, finds BANK-001 by its code and shows it
# on the FIND Display Panel.
show_customer() {
  e2e_type "f"
  e2e_wait_for "FIND Selection Menu"
  e2e_type "c"
  e2e_wait_for "FIND by Customer Code Entry Panel"
  e2e_type "bank-001"
  e2e_keys F10
  e2e_wait_for "FIND Display Panel"
}
# leave_customer: from the FIND Display Panel back to the MAIN menu and out.
leave_customer() {
  e2e_leave_display_panel
  e2e_keys Escape
  e2e_wait_exit 0
}

E2E_ENV="RUVBASE_LPT1=/dev/no-such-printer" e2e_start ruvbase
e2e_tmux set-option -g monitor-bell on >/dev/null
e2e_tmux set-option -g bell-action any >/dev/null
e2e_tmux set-hook -g alert-bell "run-shell 'echo bell >> $(printf %q "$bells")'"
e2e_create_base "bankcust"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "bank-001" "12/31/1989" "Smith" "John" "First National Bank" \
  "1 Main St." "Springfield, IL" "62701" "" "" "" "N"
e2e_wait_for "Current Record # :       1"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

show_customer

before=$(count_bells)
e2e_keys F4
e2e_wait_for "Printer is not ready.  Check device LPT1"
wait_bells $((before + 1))
e2e_type "r"
wait_bells $((before + 2))
e2e_wait_for "Printer is not ready.  Check device LPT1"
e2e_type "A"
e2e_wait_for "Label Print Aborted"
e2e_wait_gone "Printer is not ready."
e2e_expect_row 4 "FIND Display Panel"
[ ! -e /dev/no-such-printer ] || e2e_fail "a file was made under /dev"

leave_customer

# The same label on the default printer file.
e2e_tmux kill-server >/dev/null 2>&1 || true
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "MAIN Selection Menu"
show_customer
e2e_keys F4
e2e_wait_for "Label Printed Successfully"
leave_customer
want=$(printf '  John Smith\r\n  First National Bank\r\n  1 Main St.\r\n  Springfield, IL 62701\r\n \r\n \r\n' | od -An -c)
got=$(od -An -c "$(e2e_file LPT1.PRN)")
[ "$want" = "$got" ] || e2e_fail "LPT1.PRN: $got"
e2e_pass
