#!/usr/bin/env bash
# A code index whose inner pages lead with every link to one page below
# (twelve levels of 60 items, so a walk that followed every link would make
# some 61^11 page visits): the tool's export stops at the second visit of a
# page with the damage and the rebuild hint (exit 2, as for an index that
# cannot be read), and leaves no output file.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
db="$E2E_DIR/RUV-SAMP.DAT"
ixc="$E2E_DIR/RUV-SAMP.IXC"
"$tool" import "$db" "$RUVBASE_SRC/sample/customers.csv" > /dev/null

# The header stays (closed cleanly) but loses its checksum, as an older
# program's close leaves it, so that the walk itself meets the loop; the
# free list is emptied, the root is page 1, and pages 1 to 12 follow it.
python3 - "$ixc" <<'PY'
import struct, sys
k = 15
size = 60 * (k + 9) + 5
with open(sys.argv[1], "rb") as f:
    header = bytearray(f.read(size))
header[0:12] = struct.pack("<iii", -1, 0, 1)
header[18:46] = bytes(28)
pages = []
for n in range(1, 13):
    child = n + 1 if n < 12 else 0
    page = bytearray(size)
    page[0] = 60
    page[1:5] = struct.pack("<i", child)
    for i in range(60):
        at = 5 + i * (k + 9)
        key = b"K%04d" % (n * 100 + i)
        page[at:at + 9] = struct.pack("<iiB", 1, child, len(key))
        page[at + 9:at + 9 + len(key)] = key
    pages.append(bytes(page))
with open(sys.argv[1], "wb") as f:
    f.write(bytes(header) + b"".join(pages))
PY

set +e
"$tool" export "$db" "$E2E_DIR/out.csv" --order code > "$E2E_DIR/out.txt" 2>&1
status=$?
set -e
[ $status -eq 2 ] || e2e_fail "export: exit $status: $(cat "$E2E_DIR/out.txt")"
grep -qxF "ruvbase-tool: C:\\RUV-SAMP.IXC: page 12 is reached twice in the tree; 'ruvbase-tool rebuild' makes it anew" \
  "$E2E_DIR/out.txt" || e2e_fail "export: $(cat "$E2E_DIR/out.txt")"
[ ! -e "$E2E_DIR/out.csv" ] || e2e_fail "export left out.csv"
e2e_pass
