#!/usr/bin/env bash
# The engine's fatal error path in a real terminal: the box over the screen,
# the key wait, the report file, the box left on the screen after the end
# with the cursor on row 24, exit status 3. Last, the same path reached from
# ruvbase itself, on a data file whose header names another record size.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start_held ruv_engine_fatal_demo size
e2e_wait_for "Fatal Database Access Error"
e2e_expect_row 9 "....╔═══════════════════ Fatal Database Access Error ═════════════════════╗....."
e2e_expect_row 11 "....║  1003: Data File created with different record size"
e2e_expect_row 13 "See RUVBASE.ERR for more information"
e2e_expect_row 17 "TO INSURE YOUR DATABASE IS RECOVERED CORRECTLY:"
e2e_expect_row 20 "then restart RUVBASE."
e2e_expect_row 22 "....╚═══"
e2e_expect_row 2 "ENGINE DEMO"
# Bright white on black inside the box.
e2e_screen -e | sed -n 11p | grep -qE $'\e\\[(97|1;37)m\e\\[40m' ||
  e2e_fail "box not bright white: $(e2e_screen -e | sed -n 11p | cat -v)"
# The key wait: nothing ends until a key comes.
e2e_row 24 | grep -q "EXIT=" && e2e_fail "ended without a key"
e2e_keys Enter
e2e_wait_for "EXIT=3"
# Row 24 was cleared and the cursor left at its start.
[ "$(e2e_row 24 | sed 's/ *$//')" = "EXIT=3" ] || e2e_fail "row 24: $(e2e_row 24)"
e2e_expect_row 25 "....."
e2e_expect_row 9 "Fatal Database Access Error"
e2e_expect_row 11 "1003: Data File created with different record size"
e2e_expect_row 22 "╚═══"
report=$(e2e_file RUVBASE.ERR)
[ -f "$report" ] || e2e_fail "no RUVBASE.ERR"
grep -q $'^Error 1003: Data File created with different record size\r$' "$report" ||
  e2e_fail "report line 3: $(cat -v "$report")"
grep -q $'^File: CUST.DAT\r$' "$report" || e2e_fail "report file line"
grep -q $'^Error occured in procedure/function OpenFile\r$' "$report" ||
  e2e_fail "report procedure line"
e2e_tmux kill-server

# No memory at start-up: the initialisation box.
e2e_start_held ruv_engine_fatal_demo memory
e2e_wait_for "RUV-BASE Initialization Error"
e2e_expect_row 11 "1005: Not enough memory for page stack"
e2e_expect_row 18 "RUV-BASE requires at least 256K of available memory."
e2e_expect_row 19 "Check available memory and restart."
e2e_keys x
e2e_wait_for "EXIT=3"
e2e_expect_row 9 "RUV-BASE Initialization Error"
grep -q $'^Error 1005: Not enough memory for page stack\r$' "$(e2e_file RUVBASE.ERR)" ||
  e2e_fail "report of 1005"

# ruvbase: a data base made, closed, then its header's record size (two bytes
# at offset 12) changed to 100; opening it again is fatal error 1003.
e2e_tmux kill-server
e2e_start ruvbase
e2e_create_base bankcust
e2e_keys Escape
e2e_wait_exit 0
e2e_tmux kill-session -t t
printf '\x64\x00' | dd of="$(e2e_file BANKCUST.DAT)" bs=1 seek=12 conv=notrunc 2>/dev/null
rm -f "$(e2e_file RUVBASE.ERR)"
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_expect_row 12 "BANKCUST"
e2e_keys F10
e2e_wait_for "Fatal Database Access Error"
e2e_expect_row 11 "1003: Data File created with different record size"
e2e_keys Enter
e2e_wait_exit 3
report=$(e2e_file RUVBASE.ERR)
grep -q $'^Error 1003: Data File created with different record size\r$' "$report" ||
  e2e_fail "report of ruvbase: $(cat -v "$report")"
grep -q 'BANKCUST.DAT' "$report" || e2e_fail "report names no file: $(cat -v "$report")"
e2e_pass
