#!/usr/bin/env bash
# No needless syncs: a session that opens a data base, browses it and ends
# makes no sync of any of its files and leaves them byte for byte as they
# were; a session that adds a customer syncs them (strace counts the calls
# by file).
source "$RUVBASE_SRC/tests/e2e/lib.sh"

printf 'CustCode,LastName,FirstName,Zip\r\nA1,Adams,Pat,62701\r\nB2,Baker,Lee,62702\r\n' \
  > "$E2E_DIR/in.csv"
"$(e2e_program ruvbase-tool)" import "$E2E_DIR/BANKCUST.DAT" "$E2E_DIR/in.csv" \
  > /dev/null || e2e_fail "import"

# start_traced TRACE: ruvbase under strace, the syncs of each file noted.
# (The leak checker of a sanitizer build cannot run under a tracer.)
E2E_ENV="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_traced() {
  local prog
  prog=$(e2e_program ruvbase) || exit 1
  rm -f "$E2E_EXIT_FILE"
  local cmd
  cmd=$(printf '%q ' strace -f -qq -y -e trace=fsync,fdatasync,sync_file_range \
    -o "$1" "$prog")
  e2e_new_session "trap : HUP; $cmd; code=\$?; echo \$code > $(printf '%q' "$E2E_EXIT_FILE"); exit \$code"
  e2e_tmux set-option -t t remain-on-exit on >/dev/null
}

# base_syncs TRACE: the syncs of the data base's four files.
base_syncs() { grep -cE 'BANKCUST\.(DAT|IX[CNZ])>' "$1" || true; }

open_base() {
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys Home F6
  e2e_type "bankcust"
  e2e_keys F10
  e2e_wait_for "MAIN Selection Menu"
  e2e_wait_for "Records :       2"
}

snapshot() { cat "$E2E_DIR"/BANKCUST.DAT "$E2E_DIR"/BANKCUST.IX? | md5sum; }

before=$(snapshot)
start_traced "$E2E_DIR/browse.trace"
open_base
e2e_type "l"
e2e_wait_for "List To Screen"
e2e_type "s"
e2e_wait_for "Sort BY Customer Name"
e2e_type "n"
e2e_wait_for "Adams, Pat"
e2e_keys Escape
e2e_wait_gone "Adams, Pat"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
[ "$(base_syncs "$E2E_DIR/browse.trace")" = 0 ] ||
  e2e_fail "a browse synced: $(grep BANKCUST "$E2E_DIR/browse.trace")"
[ "$(snapshot)" = "$before" ] || e2e_fail "a browse changed the files"

e2e_tmux kill-server >/dev/null 2>&1 || true
start_traced "$E2E_DIR/add.trace"
open_base
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "C3" "01/02/1990" "Clark" "Cy" "" "" "" "62703" "" "" "" ""
e2e_wait_for "Current Record # :       3"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
# Each of the four files is synced at its first write and at its close.
for file in DAT IXC IXN IXZ; do
  grep -qE "BANKCUST\\.$file>" "$E2E_DIR/add.trace" ||
    e2e_fail "BANKCUST.$file not synced after an add"
done
e2e_pass
