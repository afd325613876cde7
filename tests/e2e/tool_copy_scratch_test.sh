#!/usr/bin/env bash
# ruvbase-tool copy from a shell, between data bases of files: the
# customers pass through a nameless scratch file in $TMPDIR, which is gone
# after the copy; with no room for it the copy fails before the target is
# touched (one to be replaced stays as it was, a new one is not made).
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"

"$tool" import -q FILES.DAT "$RUVBASE_SRC/sample/customers.csv" ||
  e2e_fail "the sample was not imported"
mkdir scratch
TMPDIR="$E2E_DIR/scratch" "$tool" copy -q FILES.DAT OLD.DAT ||
  e2e_fail "the copy failed"
[ -z "$(ls -A scratch)" ] || e2e_fail "the copy left in TMPDIR: $(ls -A scratch)"
"$tool" export -q FILES.DAT -o files.csv && "$tool" export -q OLD.DAT -o old.csv &&
  cmp files.csv old.csv || e2e_fail "the copy differs"

printf 'CustCode,LastName\r\nNEXT1,Next\r\n' > next.csv
"$tool" import -q FILES.DAT next.csv || e2e_fail "the add failed"
for f in OLD.DAT OLD.IXC OLD.IXN OLD.IXZ; do cp "$f" "$f.before"; done
status=0
TMPDIR="$E2E_DIR/missing" "$tool" copy --replace FILES.DAT OLD.DAT > out.txt 2>&1 || status=$?
[ "$status" = 2 ] && grep -q "^ruvbase-tool: a scratch file cannot be made: " out.txt ||
  e2e_fail "copy without a scratch file: exit $status, $(cat out.txt)"
for f in OLD.DAT OLD.IXC OLD.IXN OLD.IXZ; do
  cmp "$f" "$f.before" || e2e_fail "the failed copy changed $f"
done
status=0
TMPDIR="$E2E_DIR/missing" "$tool" copy FILES.DAT NEW.DAT > out.txt 2>&1 || status=$?
[ "$status" = 2 ] && [ ! -e NEW.DAT ] || e2e_fail "the failed copy made NEW.DAT: exit $status"
e2e_pass
