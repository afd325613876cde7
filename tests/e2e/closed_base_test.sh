#!/usr/bin/env bash
# No work on a closed data base, and a damaged backup that does not lock
# the user out, in a real terminal. A restore that cannot create its file
# (a directory stands where the restored data file is made) leaves no data
# base open: U B and MAIN A then say "** Warning ** No Data Base Open" and
# change nothing. A garbage backup file beside a sound data base is kept as
# NAME.BK! and the data base opens and backs up again. A full directory
# without its closing backslash is refused with a message that says so.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 20
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys F10
e2e_wait_for "MAIN Selection Menu"
e2e_backup

mkdir "$(e2e_file RUV-SAMP.DA\$)"
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "r"
e2e_wait_for "Restore Data Base VERIFY Panel"
e2e_keys Enter
e2e_wait_for "Unable to Create Data Base Files"
e2e_keys Enter
e2e_wait_for "Utility Selection Menu"
e2e_type "b"
e2e_wait_for "** Warning ** No Data Base Open"
e2e_expect_row 4 "Utility Selection Menu"
[ ! -e "$(e2e_file RUV-SAMP.BA\$)" ] || e2e_fail "a .BA\$ was left behind"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_type "a"
e2e_wait_for "** Warning ** No Data Base Open"
e2e_expect_row 4 "MAIN Selection Menu"
e2e_screen | grep -qF "Fatal" && e2e_fail "a fatal error"
e2e_keys Escape
e2e_wait_exit 0
rmdir "$(e2e_file RUV-SAMP.DA\$)"
[ ! -e "$(e2e_file RUVBASE.ERR)" ] || e2e_fail "an error report: $(cat "$(e2e_file RUVBASE.ERR)")"

# A garbage backup beside the sound data base.
printf 'NOT A BACKUP' >"$(e2e_file RUV-SAMP.BAK)"
printf 'OLDER' >"$(e2e_file RUV-SAMP.BK!)"
e2e_tmux kill-server >/dev/null 2>&1 || true
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
# First the directory that has no room for its backslash.
e2e_keys Up Home F6
e2e_type "\\$(printf 'D%.0s' $(seq 34))"
e2e_keys Tab
e2e_wait_for 'Directory Too Long .. No Room For The Final \'
e2e_keys Home F6
e2e_type '\'
e2e_keys F10
e2e_wait_for "MAIN Selection Menu"
e2e_wait_for "Damaged Backup File Kept As RUV-SAMP.BK!"
[ "$(cat "$(e2e_file RUV-SAMP.BK!)")" = "NOT A BACKUP" ] || e2e_fail "RUV-SAMP.BK! does not hold the damaged file"
e2e_expect_row 25 "Records :      20"
e2e_backup
e2e_keys Escape
e2e_wait_exit 0
[ "$(stat -c %s "$(e2e_file RUV-SAMP.BAK)")" -eq $((282 * 22)) ] || e2e_fail "the new backup is not whole"
e2e_pass
