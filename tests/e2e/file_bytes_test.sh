#!/usr/bin/env bash
# The files stay as the program has always written them: every byte of the
# four files of a data base, but the bytes 18 to 45 of each header record
# (where the close keeps its checksum, which an older program never reads),
# is the same as in the files of the program before the checksum.
#
# The data base goes through the paths that shape the files: an import
# into an empty data base (indexes loaded whole), duplicate codes planted in
# the data file and deleted by the rebuild (a free list in the data file),
# an import into the filled data base (free slots reused, keys added one by
# one, pages split) and an import that replaces customers (keys moved:
# deleted and added again). After each step the files, with those header
# bytes set to zero, are hashed; the hashes below are those of the files the
# program wrote before the checksum, from the same steps. A change of any
# other byte (a page packed otherwise, a header field, a record) shows.
# The bytes 46 and up of each header stay zero: the test sees them too. And
# each of the four headers carries its checksum after each step.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
csv="$RUVBASE_SRC/sample/customers.csv"
head -1 "$csv" > a.csv
sed -n 2,121p "$csv" >> a.csv
head -1 "$csv" > b.csv
sed -n 122,201p "$csv" >> b.csv
# Every other customer again, with another last name and zip.
python3 - "$csv" <<'PY'
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="")))
with open("c.csv", "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(rows[0])
    for n, row in enumerate(rows[1::2], 1):
        row[2], row[7] = f"Zed{n}", f"{90000 + n:05d}"
        w.writerow(row)
PY

# hashes: one line, the SHA-256 of each file with header bytes 18 to 45 set
# to zero, in the order DAT IXC IXN IXZ; "unsealed" for a file without the
# checksum's tag.
hashes() {
  python3 - <<'PY'
import hashlib
sizes = {"DAT": 282, "IXC": 60 * (15 + 9) + 5, "IXN": 60 * (25 + 9) + 5,
         "IXZ": 60 * (10 + 9) + 5}
out = []
for ext, size in sizes.items():
    data = bytearray(open(f"FMT.{ext}", "rb").read())
    if data[18:22] != b"SEAL":
        out.append("unsealed")
        continue
    data[18:46] = bytes(28)
    out.append(hashlib.sha256(data).hexdigest()[:16])
print(" ".join(out))
PY
}

# step NAME EXPECTED: the hashes after a step against the expected ones.
step() {
  local got
  got=$(hashes)
  [ "$got" = "$2" ] || e2e_fail "$1: the files differ from the program's before the checksum:
  got      $got
  expected $2"
}

"$tool" import -q FMT.DAT a.csv
step "import into an empty data base" \
  "664a4a3d6ff2b7fb 52dcb3f5c2abfdb0 27e69ea9a371b58f 9c3d6e330fcfcd13"

# Records 50 and 70 take the codes of records 10 and 20: the rebuild deletes
# them (the higher slot of each code goes).
python3 - <<'PY'
with open("FMT.DAT", "r+b") as f:
    for dup, orig in ((50, 10), (70, 20)):
        f.seek(orig * 282 + 4)
        code = f.read(16)
        f.seek(dup * 282 + 4)
        f.write(code)
PY
"$tool" rebuild -q --delete-duplicates FMT.DAT > rebuild.out
step "rebuild with two duplicates deleted" \
  "04a0d7a2e4fa59c6 a6bd66e9903b041a 73e2cf81f3a4fed6 a53c768b68f86847"

"$tool" import -q FMT.DAT b.csv
step "import into the filled data base" \
  "e418a3a422b312eb f49db92134bcb2f0 cadd3669a0299764 35751167462d750a"

"$tool" import -q --update FMT.DAT c.csv
step "import that replaces customers" \
  "12ec7b73ae73eb56 f49db92134bcb2f0 0dd9b87772dae812 3227c8b8073d5709"

"$tool" check FMT.DAT > check.out || e2e_fail "check: $(cat check.out)"
grep -qx "FMT: sound, 198 customers" check.out || e2e_fail "check: $(cat check.out)"
e2e_pass
