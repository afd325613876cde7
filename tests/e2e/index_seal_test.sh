#!/usr/bin/env bash
# Damage that keeps an index's entry count, in a data base closed cleanly,
# is caught by the checksum of its close.
#
# The sample data base, closed by the tool, then each kind of damage in the
# first leaf of its code index (an item copied over its neighbour, two
# items swapped, a key length changed): every tool command that reads
# refuses with the rebuild hint and exit 2 (import adds nothing), check
# names the checksum; ruvbase opens it with the rebuild box and then
# refuses ADD of the code the damage hid, as a duplicate. An index file of
# another data base of the same size is refused too. Last, a data base
# whose checksums an older program's close took away: export reads it as
# it is and writes nothing, ruvbase checks it whole once (its box) and its
# close leaves the checksums, one stamp in the four headers.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
db=RUV-SAMP.DAT
"$tool" import "$db" "$RUVBASE_SRC/sample/customers.csv" > /dev/null
mkdir sound
cp RUV-SAMP.* sound/
printf 'CustCode,LastName,Zip\r\nNEW0001,Newman,12345\r\n' > new.csv
hint="ruvbase-tool: index RUV-SAMP.IXC is damaged: run 'ruvbase-tool rebuild'"

# damage KIND: damages the first leaf of the code index (page 1) and prints
# the code the index no longer finds.
damage() {
  python3 - "$1" <<'PY'
import sys
kind = sys.argv[1]
k = 15
size, item = 60 * (k + 9) + 5, k + 9
first = size + 5                     # page 1, item 1
with open("RUV-SAMP.IXC", "r+b") as f:
    data = bytearray(f.read())
    def code(i):
        at = first + i * item
        return data[at + 9:at + 9 + data[at + 8]].decode()
    one, two = slice(first, first + item), slice(first + item, first + 2 * item)
    if kind == "copy":
        lost = code(1)
        data[two] = data[one]
    elif kind == "swap":
        lost = code(0)
        data[one], data[two] = data[two], data[one]
    else:
        lost = code(1)
        data[first + item + 8] -= 1
    f.seek(0)
    f.write(data)
print(lost)
PY
}

# refused WHAT: the commands that read exit 2 with the hint and change or
# leave nothing; check exit 1 and names the checksum.
refused() {
  local command status
  for command in "import $db new.csv" "export $db out.csv" \
                 "labels $db --sheet 5160 -o out.pdf" "list $db -o out.pdf"; do
    set +e
    # shellcheck disable=SC2086
    "$tool" $command > out.txt 2>&1
    status=$?
    set -e
    [ $status -eq 2 ] || e2e_fail "$1, $command: exit $status: $(cat out.txt)"
    grep -qxF "$hint" out.txt || e2e_fail "$1, $command: $(cat out.txt)"
    [ ! -e out.csv ] && [ ! -e out.pdf ] || e2e_fail "$1, $command: an output file"
    cmp -s RUV-SAMP.DAT sound/RUV-SAMP.DAT || e2e_fail "$1, $command: the data file changed"
  done
  set +e
  "$tool" check "$db" > out.txt 2>&1
  status=$?
  set -e
  [ $status -eq 1 ] && grep -q "^RUV-SAMP.IXC: the checksum of its last clean close does not agree" out.txt ||
    e2e_fail "$1, check: exit $status: $(cat out.txt)"
}

# open_showing BOX: ruvbase (every record transfer slowed, so that the box
# stays long enough to be seen) opens the data base with BOX on the way;
# returns at the MAIN menu.
open_showing() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  E2E_ENV="$(e2e_slow_io_env 40000)" e2e_start ruvbase
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_wait_for "RUV-SAMP"
  e2e_keys F10
  e2e_wait_for "$1"
  e2e_wait_for "Data Base RUV-SAMP Successfully Opened"
  e2e_wait_for "MAIN Selection Menu"
}

for kind in copy swap length; do
  cp sound/RUV-SAMP.* .
  lost=$(damage $kind)
  refused "$kind"
  # The program makes the index anew on the way in: the code is found again.
  open_showing "Index Rebuild In Progress"
  e2e_add_refused "$lost"
  e2e_keys Escape
  e2e_wait_exit 0
  "$tool" check "$db" > out.txt || e2e_fail "$kind: check after the rebuild: $(cat out.txt)"
  grep -qx "RUV-SAMP: sound, 200 customers" out.txt || e2e_fail "$kind: $(cat out.txt)"
done

# An index of another data base of the same customers, made alike.
cp sound/RUV-SAMP.* .
"$tool" import OTHER.DAT "$RUVBASE_SRC/sample/customers.csv" > /dev/null
cmp -s <(tail -c +47 OTHER.IXN) <(tail -c +47 RUV-SAMP.IXN) ||
  e2e_fail "the other data base's name index is not the same but for its header"
cp OTHER.IXN RUV-SAMP.IXN
set +e
"$tool" export "$db" out.csv --order name > out.txt 2>&1
status=$?
set -e
[ $status -eq 2 ] &&
  grep -qxF "ruvbase-tool: index RUV-SAMP.IXN is damaged: run 'ruvbase-tool rebuild'" out.txt ||
  e2e_fail "another data base's index: exit $status: $(cat out.txt)"

# headers: the tag and stamp of each header, "-" for none.
headers() {
  python3 - <<'PY'
out = []
for ext in ("DAT", "IXC", "IXN", "IXZ"):
    head = open(f"RUV-SAMP.{ext}", "rb").read(46)
    out.append(head[22:30].hex() if head[18:22] == b"SEAL" else "-")
print(" ".join(out))
PY
}
# The checksums gone, as an older program's close leaves the headers.
cp sound/RUV-SAMP.* .
python3 - <<'PY'
for ext in ("DAT", "IXC", "IXN", "IXZ"):
    with open(f"RUV-SAMP.{ext}", "r+b") as f:
        f.seek(18)
        f.write(bytes(28))
PY
[ "$(headers)" = "- - - -" ] || e2e_fail "the checksums were not taken away: $(headers)"
"$tool" export "$db" out.csv > /dev/null || e2e_fail "export of the data base without checksums"
[ "$(headers)" = "- - - -" ] || e2e_fail "a command that reads wrote the headers: $(headers)"
open_showing "Index Check In Progress"
e2e_keys Escape
e2e_wait_exit 0
read -r stamp rest <<< "$(headers)"
[ "$stamp" != "-" ] && [ "$(headers)" = "$stamp $stamp $stamp $stamp" ] ||
  e2e_fail "the close left no checksums of one stamp: $(headers)"
cmp -s <(tail -c +283 RUV-SAMP.DAT) <(tail -c +283 sound/RUV-SAMP.DAT) ||
  e2e_fail "the data file's records changed"
"$tool" export "$db" again.csv > /dev/null
cmp -s out.csv again.csv || e2e_fail "the export after the check differs"
e2e_pass
