#!/usr/bin/env bash
# The terminal is given back on every way out: std::exit from inside, a
# fatal signal, a termination signal; a hangup signal and a closed terminal
# end the program; a child process gets the normal screen; NO_COLOR gives a
# monochrome screen.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

demo_pid() { e2e_screen | sed -n 's/^PID \([0-9]*\).*/\1/p'; }

# std::exit deep inside: the screen stays, with what was drawn last.
e2e_start_held ruv_keydemo
e2e_wait_for "KEY DEMO"
e2e_keys x
e2e_wait_for "EXIT=3"
e2e_expect_row 11 "EXITED FROM INSIDE"
e2e_expect_row 2 "║ KEY DEMO"
e2e_tmux kill-server

# A fatal signal.
e2e_start_held ruv_keydemo
e2e_wait_for "KEY DEMO"
kill -QUIT "$(demo_pid)"
e2e_wait_for "EXIT=131"
e2e_expect_row 2 "║ KEY DEMO"
e2e_tmux kill-server

# A termination signal is a hangup: the handler ends the program (the
# default one with exit code 0), and a broken pipe ends nothing.
e2e_start_held ruv_keydemo
e2e_wait_for "KEY DEMO"
kill -PIPE "$(demo_pid)"
kill -TERM "$(demo_pid)"
e2e_wait_for "EXIT=0"
e2e_expect_row 2 "║ KEY DEMO"
e2e_tmux kill-server

# A hangup signal ends it as well (the terminal counts as gone).
e2e_start_held ruv_keydemo
e2e_wait_for "KEY DEMO"
kill -HUP "$(demo_pid)"
e2e_wait_for "EXIT=0"
e2e_tmux kill-server

# A child process writes on the normal screen; after it the grid is back.
e2e_start ruv_keydemo
e2e_wait_for "KEY DEMO"
e2e_keys s
e2e_wait_for "CHILD SAYS HELLO"
e2e_wait_gone "KEY DEMO"
e2e_keys z
e2e_wait_for "AFTER CHILD 7A"
e2e_expect_row 2 "║ KEY DEMO"

# Closing the terminal ends the program instead of leaving it reading a
# dead terminal.
pid=$(demo_pid)
[ -n "$pid" ] || e2e_fail "no pid shown"
e2e_tmux kill-server
e2e_wait_process_end "$pid"

# Monochrome when NO_COLOR is set: attribute 70h shows reversed.
E2E_ENV="NO_COLOR=1" e2e_start ruv_keydemo
e2e_wait_for "SCREEN MONO"
e2e_screen -e | sed -n 25p | grep -qF $'\e[7mq quit' ||
  e2e_fail "no reverse bottom row: $(e2e_screen -e | sed -n 25p)"
e2e_keys q
e2e_wait_exit 0
e2e_pass
