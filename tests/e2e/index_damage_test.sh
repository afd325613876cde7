#!/usr/bin/env bash
# Damaged index files that were closed cleanly are not believed.
#
# The sample data base, then one byte of its code index changed: the root
# reference (it now names another sound page), and one record reference of
# a leaf (it now names another live customer). For each, the tool's export,
# labels and list exit 2 with the damage message and leave no output file:
# the index's checksum no longer holds; and so they do once the checksums
# are gone too, as an older program's close leaves them (the count of the
# entries tells of the root, the check of each record's own key of the
# reference). Then a few hundred random byte changes of the three index
# files: no export that exits 0 writes another set of customers than the
# data file holds. Last, ruvbase opens the data base with the damaged root:
# it rebuilds the index, refuses ADD of a code of the sample as a
# duplicate, and the check afterwards finds the 200 customers sound.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
db="$E2E_DIR/RUV-SAMP.DAT"
"$tool" import "$db" "$RUVBASE_SRC/sample/customers.csv" > /dev/null
for order in code name zip; do
  "$tool" export "$db" "$E2E_DIR/good-$order.csv" --order $order > /dev/null
done
mkdir "$E2E_DIR/sound"
cp "$E2E_DIR"/RUV-SAMP.DAT "$E2E_DIR"/RUV-SAMP.IX? "$E2E_DIR/sound/"

# patch FILE OFFSET BYTE: writes one byte.
patch() {
  python3 -c 'import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(int(sys.argv[2])); f.write(bytes([int(sys.argv[3])]))' "$@"
}
# u32 FILE OFFSET: the little-endian number there.
u32() {
  python3 -c 'import sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2])); print(int.from_bytes(f.read(4), "little"))' "$@"
}
# unsealed: the checksums of the four headers gone (bytes 18 to 45).
unsealed() {
  python3 - "$E2E_DIR"/RUV-SAMP.* <<'PY'
import sys
for name in sys.argv[1:]:
    with open(name, "r+b") as f:
        f.seek(18); f.write(bytes(28))
PY
}
# refused WHAT: export, labels and list exit 2 with the message and write
# nothing.
refused() {
  local command status
  for command in "export $db $E2E_DIR/out.csv" \
                 "labels $db --sheet 5160 -o $E2E_DIR/out.pdf" \
                 "list $db -o $E2E_DIR/out.pdf"; do
    set +e
    # shellcheck disable=SC2086
    "$tool" $command > "$E2E_DIR/out.txt" 2>&1
    status=$?
    set -e
    [ $status -eq 2 ] || e2e_fail "$1, $command: exit $status: $(cat "$E2E_DIR/out.txt")"
    grep -qxF "ruvbase-tool: index RUV-SAMP.IXC is damaged: run 'ruvbase-tool rebuild'" \
      "$E2E_DIR/out.txt" || e2e_fail "$1, $command: $(cat "$E2E_DIR/out.txt")"
    [ ! -e "$E2E_DIR/out.csv" ] && [ ! -e "$E2E_DIR/out.pdf" ] ||
      e2e_fail "$1, $command: an output file was left"
    [ -z "$(ls -A "$E2E_DIR" | grep -v '^RUV-SAMP\.\|^good-\|^sound$\|^out.txt$' || true)" ] ||
      e2e_fail "$1, $command: a partial file was left: $(ls -A "$E2E_DIR")"
  done
}

ixc="$E2E_DIR/RUV-SAMP.IXC"
page=$((60 * (15 + 9) + 5))  # the page size of the code index
root=$(u32 "$ixc" 8)
[ "$root" -gt 1 ] || e2e_fail "the code index has a root of $root"
patch "$ixc" 8 1  # page 1, a sound leaf
refused "root reference"
unsealed
refused "root reference, no checksums"
cp "$E2E_DIR"/sound/RUV-SAMP.* "$E2E_DIR/"

cp "$E2E_DIR/sound/RUV-SAMP.IXC" "$ixc"
ref=$(u32 "$ixc" $((page + 5)))  # page 1, item 1
other=$((ref == 1 ? 2 : ref ^ 1))
patch "$ixc" $((page + 5)) $((other & 255))
[ "$(u32 "$ixc" $((page + 5)))" -eq "$other" ] || e2e_fail "the reference is not $other"
refused "record reference"
unsealed
refused "record reference, no checksums"
cp "$E2E_DIR"/sound/RUV-SAMP.* "$E2E_DIR/"

# Random single-byte changes; the seed is printed with a failure.
python3 - "$tool" "$E2E_DIR" <<'PY' || e2e_fail "random changes"
import os, random, subprocess, sys
tool, d = sys.argv[1], sys.argv[2]
seed = 20
rng = random.Random(seed)
orders = {"IXC": "code", "IXN": "name", "IXZ": "zip"}
good = {o: sorted(open(f"{d}/good-{o}.csv", "rb").read().split(b"\r\n"))
        for o in orders.values()}
sound = {e: open(f"{d}/sound/RUV-SAMP.{e}", "rb").read() for e in orders}
caught = 0
for run in range(300):
    ext = rng.choice(list(orders))
    data = bytearray(sound[ext])
    at = rng.randrange(len(data))
    data[at] = rng.randrange(256) if rng.random() < 0.5 else data[at] ^ (1 << rng.randrange(8))
    for e in orders:
        with open(f"{d}/RUV-SAMP.{e}", "wb") as f:
            f.write(data if e == ext else sound[e])
    out = f"{d}/out.csv"
    if os.path.exists(out):
        os.remove(out)
    r = subprocess.run([tool, "export", f"{d}/RUV-SAMP.DAT", out, "--order",
                        orders[ext]], capture_output=True)
    if r.returncode == 0:
        got = sorted(open(out, "rb").read().split(b"\r\n"))
        if got != good[orders[ext]]:
            sys.exit(f"seed {seed} run {run}: {ext} byte {at}: exit 0 with "
                     "another set of customers")
    else:
        caught += 1
        if os.path.exists(out):
            sys.exit(f"seed {seed} run {run}: exit {r.returncode} left {out}")
if caught == 0:
    sys.exit("no change was caught")
print(f"{caught} of 300 changes refused")
PY
cp "$E2E_DIR"/sound/RUV-SAMP.* "$E2E_DIR/"

# The program with the damaged root: the open rebuilds the index.
patch "$ixc" 8 1
e2e_start ruvbase
e2e_open_shown RUV-SAMP
e2e_add_refused "$(sed -n 2p "$RUVBASE_SRC/sample/customers.csv" | cut -d, -f1)"
e2e_keys Escape
e2e_wait_exit 0
[ "$(u32 "$ixc" 8)" -ne 1 ] || e2e_fail "the code index was not made anew"
"$tool" check "$db" > "$E2E_DIR/check.out" || e2e_fail "check: $(cat "$E2E_DIR/check.out")"
grep -qx "RUV-SAMP: sound, 200 customers" "$E2E_DIR/check.out" ||
  e2e_fail "check: $(cat "$E2E_DIR/check.out")"
e2e_pass
