#!/usr/bin/env bash
# The grid on a real terminal: code page 437 shown as Unicode even under the
# C locale, the PC palette, the notice on a terminal that is too small (keys
# held back meanwhile), and the last screen left on the terminal at the end.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

E2E_ENV="LANG=C LC_ALL=C" e2e_start_held ruv_keydemo
e2e_wait_for "KEY DEMO"
e2e_expect_row 1 "╔══════"
e2e_expect_row 1 "═╗"
e2e_expect_row 2 "║ KEY DEMO"
e2e_expect_row 6 "☺♥►◄↑↓→←░▒▓█éßπ°"
e2e_expect_row 5 "SCREEN COLOR"

# Yellow on blue (attribute 1Eh) is bright yellow on blue for the terminal,
# red on green (24h) red on green: the PC order of the colours is not the
# terminal's. Blinking white (8Fh) blinks.
colors=$(e2e_screen -e | sed -n 4p)
grep -qF $'\e[93m\e[44mYELLOW ON BLUE' <<<"$colors" || e2e_fail "yellow on blue: $colors"
grep -qF $'\e[31m\e[42mRED ON GREEN' <<<"$colors" || e2e_fail "red on green: $colors"
grep -qE $'\e\\[5m(\e\\[97m)?BLINKING' <<<"$colors" || e2e_fail "blink: $colors"

# Too small: a one-line notice, and keys typed meanwhile are held until the
# screen fits again. The q held with them does not end the program unseen.
e2e_resize 80 24
e2e_wait_for "Please make this terminal at least 80 x 25 (now 80 x 24)"
e2e_keys a q
sleep 0.5
e2e_expect_row 1 "Please make this terminal at least 80 x 25"
e2e_resize 100 30
e2e_wait_for "EXIT=0"
e2e_screen | grep -qF "61/1E" || e2e_fail "the key typed while too small was lost"
e2e_expect_row 1 "═╗"   # at the top left of the larger terminal

# The end: the last screen stays, the shell goes on where the cursor was.
e2e_expect_row 1 "╔══════"
e2e_expect_row 11 "GOODBYE"
e2e_expect_row 12 "EXIT=0"
e2e_expect_row 25 "q quit"
colors=$(e2e_screen -e | sed -n 4p)
grep -qF $'\e[93m\e[44mYELLOW ON BLUE' <<<"$colors" || e2e_fail "colours after the end: $colors"
e2e_pass
