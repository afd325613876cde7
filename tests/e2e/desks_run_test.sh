#!/usr/bin/env bash
# Four desks at once for five seconds on one data base on a server drive
# (bench/desks_bench, each desk a process adding, changing and deleting at
# random, every answer logged): no acknowledged change lost, no duplicate
# code, every change over a stale read refused, the live count the rows,
# and the tool's check sound afterwards.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_need_server
bench="$RUVBASE_BIN/bench/desks_bench"
if [ ! -x "$bench" ]; then
  echo "SKIP [$E2E_NAME]: desks_bench not built (RUVBASE_BENCH=OFF)" >&2
  exit 77
fi
mkdir -p "$E2E_DIR/logs"
out=$(RUVBASE_DRIVE_S="$E2E_SERVER_URI" "$bench" --desks 4 --seconds 5 \
  --name "$E2E_SCHEMA" --logs "$E2E_DIR/logs") ||
  { echo "$out" >&2; echo "FAIL [$E2E_NAME]: the run found a violation" >&2; exit 1; }
echo "$out"
grep -q "^lost: 0, unexplained rows: 0, duplicate codes: 0, stale changes written: 0, failed saves: 0, desks failed: 0$" <<<"$out" ||
  { echo "FAIL [$E2E_NAME]: violations reported" >&2; exit 1; }
# The count on the server is the rows, as the run said.
schema=${E2E_SCHEMA,,}
rows=$(e2e_sql "SELECT count(*) || '=' || (SELECT live FROM $schema.live_count) FROM $schema.customers")
grep -q "^customers: ${rows%%=*}, live count: ${rows##*=}$" <<<"$out" ||
  { echo "FAIL [$E2E_NAME]: the server holds $rows, not what the run counted" >&2; exit 1; }
[ "${rows%%=*}" = "${rows##*=}" ] ||
  { echo "FAIL [$E2E_NAME]: live count and rows differ: $rows" >&2; exit 1; }
# The tool's check finds the data base sound after the desks.
checked=$(RUVBASE_DRIVE_S="$E2E_SERVER_URI" "$(e2e_program ruvbase-tool)" check "S:\\$E2E_SCHEMA.DAT" 2>&1) ||
  { echo "FAIL [$E2E_NAME]: check after the run: $checked" >&2; exit 1; }
[ "$checked" = "$E2E_SCHEMA: sound, ${rows%%=*} customers" ] ||
  { echo "FAIL [$E2E_NAME]: check said $checked" >&2; exit 1; }
# Every desk logged its answers; the stale changes provoked were refused.
for desk in 1 2 3 4; do
  grep -q '^S [0-9]* refused ' "$E2E_DIR/logs/desk-$desk.log" ||
    { echo "FAIL [$E2E_NAME]: desk $desk provoked no refused stale change" >&2; exit 1; }
done
e2e_pass
