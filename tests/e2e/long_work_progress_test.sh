#!/usr/bin/env bash
# Long work shows itself in a real terminal: on a slow disk (every transfer
# waits 8 milliseconds, through the LD_PRELOAD shim; backup, restore and the
# rebuild's scan move 256 records a transfer) a backup, a restore and an
# index rebuild of 20,000 customers each show their progress box while they
# run, with the count on the status line rising from one look at the screen
# to the next, and end with their message.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 20000
E2E_ENV="$(e2e_slow_io_env 8000)" e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "MAIN Selection Menu" 60
e2e_type "u"
e2e_wait_for "Utility Selection Menu"

e2e_type "b"
e2e_wait_rising "Backup Of Data Base RUV-SAMP In Progress"
e2e_wait_for "*** Data Base Was Successfully Backed Up ***" 60

e2e_type "r"
e2e_wait_for "Restore Data Base VERIFY Panel"
e2e_keys Enter
e2e_wait_rising "Restore of Data Base RUV-SAMP In Progress"
# The rebuild that follows the restore, with its own box.
e2e_wait_rising "Index Rebuild In Progress"
e2e_wait_for "*** Index Was Successfully Rebuilt ***" 60
e2e_wait_gone "CONTINUE WITH RESTORE"

e2e_type "i"
e2e_wait_rising "Index Rebuild In Progress"
e2e_wait_for "*** Index Was Successfully Rebuilt ***" 60
e2e_expect_row 25 "Records :   20000"

e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0 60
e2e_pass
