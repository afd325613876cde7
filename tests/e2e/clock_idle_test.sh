#!/usr/bin/env bash
# With "Constantly Update Time/Date On Screen" on, a menu waiting for a key
# keeps the clock current without spinning the processor: over two seconds
# at the MAIN menu, and at a panel field, the program uses a small part of
# a second of processor time (spinning, it used all of them).
source "$RUVBASE_SRC/tests/e2e/lib.sh"

# Processor time (user and system) of the program so far, in clock ticks.
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$(e2e_program_pid)/stat"
}

# expect_idle WHERE: the program waits two seconds using under a
# quarter of them.
expect_idle() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(cpu_ticks)
  sleep 2
  after=$(cpu_ticks)
  [ $((after - before)) -lt $((hz / 2)) ] ||
    e2e_fail "waiting at $1 used $((after - before)) ticks of $((2 * hz))"
}

e2e_start ruvbase
e2e_create_base
e2e_type "o"
e2e_wait_for "ENVIRONMENT Option Selection Menu"
e2e_type "o"
e2e_wait_for "OPTION Entry Panel"
e2e_keys Tab
e2e_type "Y"
e2e_keys F10
e2e_wait_for "Options Have Been Updated"
e2e_keys Enter
e2e_wait_for "Parameter File Updated"
e2e_wait_for "OPTION Entry Panel"
e2e_expect_row 9 "Constantly Update Time/Date On Screen"
e2e_expect_row 9 "═══► Y"
expect_idle "the OPTION Entry Panel"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
expect_idle "the MAIN menu"
# The clock is there and current.
e2e_expect_row 2 "$(date +%Y)"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
