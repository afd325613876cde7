#!/usr/bin/env bash
# Fatal errors on a full disk, on small file systems the test mounts (tmpfs,
# so only as root): a backup onto a full drive B ends on the fatal error
# box, leaves no BANKCUST.BA$ and the old backup as it was, and a readable
# report; an ADD on a full drive C, where RUVBASE.ERR cannot be written
# either, says so in the box and gives the report on standard error once
# the terminal is given back. Both end with exit status 3.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

if [ "$(id -u)" != 0 ]; then
  echo "not root: no file system can be mounted; skipped"
  e2e_pass
  exit 0
fi
usb="$E2E_DIR/usb"
full="$E2E_DIR/full"
mkdir "$usb" "$full"
trap 'e2e_tmux kill-server >/dev/null 2>&1 || true; umount -l "$usb" "$full" 2>/dev/null || true; e2e_cleanup' EXIT
mount -t tmpfs -o size=512k tmpfs "$usb"
mount -t tmpfs -o size=512k tmpfs "$full"
# fill DIR: writes a file until the file system is full.
fill() { dd if=/dev/zero of="$1/fill" bs=4k >/dev/null 2>&1 || true; }
box_line="TO INSURE YOUR DATABASE IS RECOVERED CORRECTLY:"

# The backup onto the full drive B.
E2E_ENV="RUVBASE_DRIVE_B=$usb"
e2e_start ruvbase
e2e_select_base bankcust b
e2e_wait_for '"ENTER"-CREATE'
e2e_keys Enter
e2e_wait_for "MAIN Selection Menu"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "K1" "" "Kowalski" "" "" "" "" "" "" "" "" "N"
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_backup
good=$(md5sum < "$usb/BANKCUST.BAK")
fill "$usb"
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "b"
e2e_wait_for "Fatal Database Access Error"
e2e_expect_row 11 "101: Disk write error"
e2e_expect_row 13 "See RUVBASE.ERR for more information"
e2e_expect_row 15 "Your Disk is probably FULL"
e2e_expect_row 17 "$box_line"
e2e_keys Enter
e2e_wait_exit 3
[ ! -e "$usb/BANKCUST.BA\$" ] || e2e_fail "a BANKCUST.BA\$ of $(stat -c %s "$usb/BANKCUST.BA\$") bytes is left"
[ "$(md5sum < "$usb/BANKCUST.BAK")" = "$good" ] || e2e_fail "the old backup changed"
report=$(e2e_file RUVBASE.ERR)
grep -q $'^Error 101: Disk write error\r$' "$report" || e2e_fail "report: $(cat -v "$report")"
grep -qF 'File: B:\BANKCUST.BA$' "$report" || e2e_fail "report names no file: $(cat -v "$report")"

# An ADD on the full drive C, where the report cannot be written: 13
# customers fill the data file's first page to the byte, so that the
# 14th needs a page the disk no longer has.
e2e_tmux kill-server
tool=$(e2e_program ruvbase-tool)
{
  echo "CustCode,LastName"
  for i in $(seq 1 13); do echo "C$i,Name$i"; done
} | "$tool" import "$full/RUV-SAMP.DAT" - >/dev/null
[ "$(stat -c %s "$full/RUV-SAMP.DAT")" = $((14 * 282)) ] || e2e_fail "data file of $(stat -c %s "$full/RUV-SAMP.DAT") bytes"
prog=$(e2e_program ruvbase)
stderr_file=$(e2e_file stderr.txt)
rm -f "$E2E_EXIT_FILE"
e2e_new_session "trap : HUP; cd $(printf %q "$full") && $(printf %q "$prog") 2>$(printf %q "$stderr_file"); echo \$? > $(printf %q "$E2E_EXIT_FILE")"
e2e_tmux set-option -t t remain-on-exit on >/dev/null
e2e_open_shown RUV-SAMP
fill "$full"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "C14" "" "Nowak" "" "" "" "" "" "" "" "" "N"
e2e_wait_for "Fatal Database Access Error"
e2e_expect_row 11 "101: Disk write error"
e2e_expect_row 13 "Could not write error file RUVBASE.ERR"
e2e_expect_row 15 "Your Disk is probably FULL"
[ ! -s "$stderr_file" ] || e2e_fail "standard error written while the box shows: $(cat "$stderr_file")"
e2e_keys Enter
e2e_wait_exit 3
[ ! -e "$full/RUVBASE.ERR" ] || e2e_fail "a RUVBASE.ERR of $(stat -c %s "$full/RUVBASE.ERR") bytes is left"
grep -q '^Database Access Fatal Error generated at  ' "$stderr_file" || e2e_fail "standard error: $(cat "$stderr_file")"
grep -qx 'Error 101: Disk write error' "$stderr_file" || e2e_fail "standard error: $(cat "$stderr_file")"
grep -qxF 'File: C:\RUV-SAMP.DAT' "$stderr_file" || e2e_fail "standard error: $(cat "$stderr_file")"
e2e_pass
