#!/usr/bin/env bash
# A print run that meets a damaged index drops its printer job.
#
# The sample data base with one record reference of its name index changed
# to name another live customer: the count of the entries still matches,
# only the walk's check of each record's own key tells. (The open would see
# it by the index's seal and make the index anew, so the reference is
# changed once ruvbase has opened the data base: the damage the run meets
# arose behind the open's back, the page not yet read.) Printed
# through a command (RUVBASE_LPT1='|cat >> OUT'), the list and the labels by
# name stop with the damage message and the command gets nothing of them
# (the labels' alignment pair is a job of its own and is printed); the list
# by code, through the sound code index, reaches the command whole. Through
# the printer file the list by name stops the same way and the file keeps
# the lines the run had written.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
db="$E2E_DIR/RUV-SAMP.DAT"
"$tool" import "$db" "$RUVBASE_SRC/sample/customers.csv" > /dev/null

# u32 FILE OFFSET: the little-endian number there.
u32() {
  python3 -c 'import sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2])); print(int.from_bytes(f.read(4), "little"))' "$@"
}
# put32 FILE OFFSET NUMBER: writes the number there, little-endian.
put32() {
  python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(int(sys.argv[2])); f.write(int(sys.argv[3]).to_bytes(4, "little"))' "$@"
}
ixn="$E2E_DIR/RUV-SAMP.IXN"
cp "$ixn" "$E2E_DIR/sound.IXN"
page=$((60 * (25 + 9) + 5))  # the page size of the name index
# damage: page 1, item 1 names another customer.
damage() {
  local ref
  ref=$(u32 "$ixn" $((page + 5)))
  put32 "$ixn" $((page + 5)) $((ref == 1 ? 2 : ref ^ 1))
}
damage
# The tool sees it by name, not by code.
if "$tool" export "$db" "$E2E_DIR/name.csv" --order name > "$E2E_DIR/tool.out" 2>&1; then
  e2e_fail "the changed reference was not caught by the tool"
fi
grep -qF "index RUV-SAMP.IXN is damaged" "$E2E_DIR/tool.out" ||
  e2e_fail "tool: $(cat "$E2E_DIR/tool.out")"
"$tool" export "$db" "$E2E_DIR/code.csv" --order code > /dev/null
lines=$((4 * 66))  # the whole list: three pages of 54 customers, one of 38

damaged="** Index Damaged ** Use UTILITY Rebuild Index Files"
# start_with TARGET: ruvbase with RUVBASE_LPT1=TARGET, the data base opened
# (its indexes believed) and then damaged, at the MAIN menu.
start_with() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  cp "$E2E_DIR/sound.IXN" "$ixn"
  E2E_ENV="RUVBASE_LPT1=$(printf %q "$1")" e2e_start ruvbase
  e2e_open_shown RUV-SAMP
  damage
}
# run OUTPUT SORT: from the MAIN menu, L, the output, the sort.
run() {
  e2e_type "l"
  e2e_wait_for "List OUTPUT Selection Menu"
  e2e_type "$1"
  e2e_wait_for "List SORT Selection Menu"
  e2e_type "$2"
}
# stopped: the run ends on the damage; back at the SORT menu, no success.
stopped() {
  e2e_wait_for "$damaged"
  e2e_wait_for "List SORT Selection Menu"
  e2e_screen | grep -qF "Successfully Printed" && e2e_fail "a success message"
  return 0
}
leave() {
  e2e_keys F9
  e2e_wait_for "MAIN Selection Menu"
  e2e_keys Escape
  e2e_wait_exit 0
}
out=$(e2e_file OUT)

start_with "|cat >> OUT"
run p n
stopped
[ ! -s "$out" ] || e2e_fail "the command got the damaged list: $(head -c 300 "$out")"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
run l n
e2e_wait_for '"A"-Alignment Labels'
e2e_keys Enter
stopped
if [ "$(wc -l < "$out")" -ne 12 ] || [ -n "$(tr -d '* \r\n' < "$out")" ]; then
  e2e_fail "OUT after the labels is not the alignment pair alone: $(head -c 300 "$out")"
fi
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
rm "$out"
run p c
# The run's panel may come and go within one frame, and the menu stands on
# the screen before the run too: the run is over when the command has the
# whole job (or never gets it).
end=$((SECONDS + E2E_TIMEOUT))
while [ "$(cat "$out" 2>/dev/null | wc -l)" -lt "$lines" ] && [ $SECONDS -lt $end ]; do
  sleep 0.05
done
e2e_wait_gone "Is Being Printed By"
e2e_wait_for "List SORT Selection Menu"
grep -qF "by Customer Code" "$out" || e2e_fail "the list by code did not reach the command"
[ "$(wc -l < "$out")" -eq $lines ] || e2e_fail "the list by code: $(wc -l < "$out") lines"
leave

prn=$(e2e_file LPT1.PRN)
start_with ""
run p n
stopped
grep -qF "by Customer Name" "$prn" || e2e_fail "the printer file lost the run's lines"
[ "$(wc -l < "$prn")" -lt $lines ] || e2e_fail "the printer file holds a whole list"
leave
e2e_pass
