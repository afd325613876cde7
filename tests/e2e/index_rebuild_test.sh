#!/usr/bin/env bash
# The index rebuild in a real terminal: create BANKCUST with two customers,
# rebuild its indexes from the UTILITY menu, leave; delete two index files
# from the shell and start again: the data base is opened after the
# rebuild, with both customers keyed again.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruvbase
e2e_create_base "bankcust"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_type "bank-001"
e2e_keys Tab Tab
e2e_type "Smith"
e2e_keys F10
e2e_wait_for "Current Record # :       1"
e2e_type "BANK-002"
e2e_keys Tab Tab
e2e_type "Jones"
e2e_keys F10
e2e_wait_for "Current Record # :       2"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"

e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "i"
e2e_wait_for "*** Index Was Successfully Rebuilt ***"
e2e_wait_for "Utility Selection Menu"
# The status line counted the slots read.
e2e_expect_row 25 "Current Record # :       2"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

rm "$(e2e_file BANKCUST.IXC)" "$(e2e_file BANKCUST.IXZ)"
e2e_tmux kill-session -t t
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "*** Data Base BANKCUST Successfully Opened ***"
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       2"
e2e_keys Escape
e2e_wait_exit 0

for ext in IXC IXN IXZ; do
  [ -s "$(e2e_file BANKCUST.$ext)" ] || e2e_fail "no BANKCUST.$ext"
done
grep -qa "BANK-001" "$(e2e_file BANKCUST.IXC)" || e2e_fail "BANK-001 not keyed"
grep -qa "BANK-002" "$(e2e_file BANKCUST.IXC)" || e2e_fail "BANK-002 not keyed"
e2e_pass
