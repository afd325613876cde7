#!/usr/bin/env bash
# A backup that fails keeps the old backup usable: BANKCUST is backed up to
# drive B, a customer is added, and two later backups fail, one because a
# directory stands where the new backup is made (BANKCUST.BA$), one because
# the stick was pulled and the not-ready box was answered with A. After
# each, U R still offers the old backup, unchanged, and restores from it:
# the customer added after the good backup is gone again.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
export LC_ALL=C.UTF-8

mkdir -p "$E2E_DIR/usb"
E2E_ENV="RUVBASE_DRIVE_B=$E2E_DIR/usb"
bak="$E2E_DIR/usb/BANKCUST.BAK"

e2e_start ruvbase
e2e_select_base bankcust b
e2e_wait_for '"ENTER"-CREATE'
e2e_keys Enter
e2e_wait_for "MAIN Selection Menu"

add() {
  e2e_type "a"
  e2e_wait_for "ADD Records Entry Panel"
  e2e_add_customer "$1" "" "$2" "" "" "" "" "" "" "" "" "N"
  e2e_wait_for "Record Successfully Written"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}
add "OLD-1" "Smith"
add "OLD-2" "Jones"
e2e_backup
# The records of the backup (its header carries the open mark while a
# restore holds it).
records() { tail -c +283 "$bak" | md5sum; }
good=$(records)

# restore_old: U R offers the old backup and restores its two customers.
restore_old() {
  e2e_restore "Number Of Used Records:     2"
  e2e_wait_for "Records :       2"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}

# The replacement's name is taken by a directory.
add "NEW-3" "Brown"
mkdir "$E2E_DIR/usb/BANKCUST.BA\$"
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "b"
e2e_wait_for "Unable to Create Backup Files"
e2e_keys x
e2e_wait_gone "Unable to Create Backup Files"
e2e_wait_for "R - Restore Data Base"
[ "$(records)" = "$good" ] || e2e_fail "the old backup changed"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
restore_old
rmdir "$E2E_DIR/usb/BANKCUST.BA\$"

# The stick is pulled: A in the not-ready box.
add "NEW-4" "Green"
mv "$E2E_DIR/usb" "$E2E_DIR/usb.out"
e2e_type "u"
e2e_wait_for "Utility Selection Menu"
e2e_type "b"
e2e_wait_for "Drive B: is not ready."
e2e_type "a"
e2e_wait_for "Unable to Create Backup Files"
e2e_keys x
e2e_wait_gone "Unable to Create Backup Files"
e2e_wait_for "R - Restore Data Base"
mv "$E2E_DIR/usb.out" "$E2E_DIR/usb"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
restore_old
[ "$(records)" = "$good" ] || e2e_fail "the old backup changed"
e2e_keys Escape
e2e_wait_exit 0
e2e_pass
