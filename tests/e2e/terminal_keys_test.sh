#!/usr/bin/env bash
# Keys reach the program in the PC form: function and cursor keys as 0 and
# their scan code, Alt+digit as a function key, raw control keys, Backspace
# as 8, a lone Esc on its own, typed non-ASCII as code page 437.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_start ruv_keydemo
e2e_wait_for "KEY DEMO"

# Each key on its own, so that the shown history is one entry per key.
expect_key() {  # expect_key "tmux key" "CH/SC"
  e2e_keys "$1"
  e2e_wait_for "LAST $2"
}
expect_key F1 00/3B
expect_key F10 00/44
expect_key M-1 00/3B       # Esc 1 at once: Alt+1 is F1
expect_key M-0 00/44       # Alt+0 is F10
expect_key M-x 00/2D       # Alt+letter: code 0 and the letter's scan code
expect_key BTab 00/0F
expect_key C-End 00/75
expect_key C-c 03/2E       # raw: Ctrl-C is a key
expect_key C-z 1A/2C
expect_key BSpace 08/0E
expect_key Enter 0D/1C
expect_key Tab 09/0F
expect_key Home 00/47
expect_key End 00/4F
expect_key PPage 00/49
expect_key NPage 00/51
expect_key IC 00/52
expect_key DC 00/53
expect_key Up 00/48
expect_key Down 00/50
expect_key Left 00/4B
expect_key Right 00/4D
expect_key F6 00/40
expect_key A 41/1E
e2e_type "é"
e2e_wait_for "LAST 82/00"

# A lone Esc arrives by itself, not held for a following key.
e2e_keys Escape
e2e_wait_for "ESC RECEIVED"
e2e_expect_row 7 "LAST 1B/01"

e2e_keys q
e2e_wait_exit 0
e2e_pass
