#!/usr/bin/env bash
# A backup or a restore killed with SIGKILL (slowed by the shim, so that the
# kill comes while the new file is being made) leaves RUV-SAMP.BA$ or
# RUV-SAMP.DA$ behind; the next ruvbase that opens the data base removes it,
# and the data base opens with every customer.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 600
slow="$(e2e_slow_io_env 50000)"

# wait_file NAME: waits until the file exists.
wait_file() {
  local end=$((SECONDS + E2E_TIMEOUT))
  until [ -e "$(e2e_file "$1")" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "no $1"
    sleep 0.02
  done
}
# kill_at NAME: kills the program with SIGKILL once NAME exists; NAME stays.
kill_at() {
  wait_file "$1"
  kill -KILL "$(e2e_program_pid)"
  e2e_wait_exit 137
  [ -e "$(e2e_file "$1")" ] || e2e_fail "$1 was finished before the kill"
}
# reopen NAME: a new ruvbase opens the data base; NAME is gone, every
# customer is there.
reopen() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_ENV= e2e_start ruvbase
  e2e_open_shown RUV-SAMP
  e2e_expect_row 25 "Records :     600"
  [ ! -e "$(e2e_file "$1")" ] || e2e_fail "$1 is still there"
  e2e_keys Escape
  e2e_wait_exit 0
}

E2E_ENV="$slow" e2e_start ruvbase
e2e_open_shown RUV-SAMP
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "b"
kill_at 'RUV-SAMP.BA$'
reopen 'RUV-SAMP.BA$'

# A whole backup first, for the restore.
e2e_tmux kill-server
E2E_ENV= e2e_start ruvbase
e2e_open_shown RUV-SAMP
e2e_backup
e2e_keys Escape
e2e_wait_exit 0
e2e_tmux kill-server
E2E_ENV="$slow" e2e_start ruvbase
e2e_open_shown RUV-SAMP
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "r"
e2e_wait_for "Restore Data Base VERIFY Panel"
e2e_keys Enter
kill_at 'RUV-SAMP.DA$'
reopen 'RUV-SAMP.DA$'
e2e_pass
