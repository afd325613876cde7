#!/usr/bin/env bash
# Files reached through symbolic links stay reached: BANKCUST.DAT is a link
# to data/bank.dat and the backup BANKCUST.BAK on drive B a link to
# store/bk.bak. A backup and a restore replace the files the links lead to,
# and the links stay links, leading to the live data: the customer added
# after the backup is gone from data/bank.dat after the restore. A link that
# leads out of the drive's directory is refused like a ".." path.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
printf 'CustCode,LastName\r\nL1,Lind\r\nL2,Lund\r\n' > "$E2E_DIR/in.csv"
"$tool" import "$E2E_DIR/BANKCUST.DAT" "$E2E_DIR/in.csv" > /dev/null
mkdir -p "$E2E_DIR/data" "$E2E_DIR/usb/store"
mv "$E2E_DIR/BANKCUST.DAT" "$E2E_DIR/data/bank.dat"
ln -s data/bank.dat "$E2E_DIR/BANKCUST.DAT"
ln -s store/bk.bak "$E2E_DIR/usb/BANKCUST.BAK"
E2E_ENV="RUVBASE_DRIVE_B=$E2E_DIR/usb"

e2e_start ruvbase
e2e_select_base bankcust b
e2e_wait_for "Data Base BANKCUST Successfully Opened"
e2e_wait_for "Records :       2"
e2e_backup
[ -L "$E2E_DIR/usb/BANKCUST.BAK" ] || e2e_fail "the backup's link was replaced"
[ -s "$E2E_DIR/usb/store/bk.bak" ] || e2e_fail "no backup behind the link"

e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "L3" "" "Lange" "" "" "" "" "" "" "" "" "N"
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_wait_for "Records :       3"
e2e_restore
e2e_wait_for "Records :       2"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

[ -L "$E2E_DIR/BANKCUST.DAT" ] || e2e_fail "the data file's link was replaced"
[ "$(readlink "$E2E_DIR/BANKCUST.DAT")" = data/bank.dat ] || e2e_fail "the link moved"
ls "$E2E_DIR/data" | grep -qv '^bank.dat$' && e2e_fail "a replacement was left: $(ls "$E2E_DIR/data")"
"$tool" export "$E2E_DIR/BANKCUST.DAT" - > "$E2E_DIR/out.csv"
[ "$(cut -d, -f1 "$E2E_DIR/out.csv" | tr -d '\r' | tail -n +2 | tr '\n' ' ')" = "L1 L2 " ] ||
  e2e_fail "after the restore: $(cat "$E2E_DIR/out.csv")"

# A link out of the drive's directory: no such file, and none is made.
mkdir "$E2E_DIR/outside"
cp "$E2E_DIR/data/bank.dat" "$E2E_DIR/outside/o.dat"
mkdir "$E2E_DIR/c"
ln -s ../outside/o.dat "$E2E_DIR/c/OUT.DAT"
sum=$(md5sum < "$E2E_DIR/outside/o.dat")
e2e_tmux kill-session -t t
E2E_ENV="RUVBASE_DRIVE_D=$E2E_DIR/c"
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys Home F6
e2e_type "out"
e2e_keys BTab BTab Home F6
e2e_type "d"
e2e_keys Tab Tab Tab Home F6
e2e_type "z"
e2e_keys F10
e2e_wait_for "*** File: D:\\OUT.DAT Not Found ***"
e2e_keys Enter
e2e_wait_for "*** File Creation Failed ***"
e2e_keys x
e2e_wait_for "** Warning ** No Data Base Open"
e2e_keys Escape
e2e_wait_exit 0
[ "$(md5sum < "$E2E_DIR/outside/o.dat")" = "$sum" ] || e2e_fail "the file outside changed"
[ -L "$E2E_DIR/c/OUT.DAT" ] || e2e_fail "the outside link was replaced"
e2e_pass
