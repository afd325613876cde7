#!/usr/bin/env bash
# A data base server that goes away under a desk, on a private server of
# this test's own (halted and resumed by it, so that no other test is
# disturbed): a save meets the drive's not-ready box; R after the server is
# back saves the customer once; A gives the save up with the server's words
# in the message area and nothing written, and the next save goes through
# once the server is back. The tool asks nobody: a server gone in the
# middle of an import is one line with the server's words, exit 2.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

if ! command -v pg_config >/dev/null 2>&1 && ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  if [ -n "${RUVBASE_TEST_SERVER:-}" ]; then
    echo "FAIL [$E2E_NAME]: no data base server programs" >&2
    exit 1
  fi
  echo "SKIP [$E2E_NAME]: no data base server programs (scripts/setup installs them)" >&2
  exit 77
fi

server=$(mktemp -d "${TMPDIR:-/tmp}/ruvbase-gone.XXXXXX")
trap '"$RUVBASE_SRC/scripts/test-server" stop "$server"; e2e_cleanup' EXIT
"$RUVBASE_SRC/scripts/test-server" start "$server" ||
  e2e_fail "the private server did not start"
export PGHOST=$server/socket PGUSER=ruvtest PGDATABASE=ruvtest
E2E_ENV="RUVBASE_DRIVE_S='postgresql://ruvtest@/ruvtest?host=$server/socket'"
halt() { "$RUVBASE_SRC/scripts/test-server" halt "$server"; }
resume() { "$RUVBASE_SRC/scripts/test-server" resume "$server"; }
rows() { e2e_sql "SELECT string_agg(cust_code, ',' ORDER BY record_number) || ' ' || (SELECT live FROM gone.live_count) FROM gone.customers"; }

e2e_start ruvbase
e2e_create_server_base "GONE"
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "a10" "01/02/1990" "Adams" "Ann" "" "" "" "10001" "" "" "" ""
e2e_wait_for "$(printf 'Current Record # : %7d' 1)"

# The server stops; the save asks, and R once it is back saves once.
halt
e2e_add_customer "b20" "01/02/1990" "Brown" "Bo" "" "" "" "20002" "" "" "" ""
e2e_wait_for "Drive S: is not ready."
e2e_expect_not_ready_box S
resume
e2e_type "r"
e2e_wait_for "Record Successfully Written"
e2e_wait_for "$(printf 'Current Record # : %7d' 2)"
[ "$(rows)" = "A10,B20 2" ] || e2e_fail "after the retry the server holds $(rows)"

# Stopped again: A gives the save up, the server's first line in the
# message area, the panel still holding the customer.
halt
e2e_add_customer "c30" "01/02/1990" "Clark" "Cy" "" "" "" "30003" "" "" "" ""
e2e_wait_for "Drive S: is not ready."
e2e_type "a"
e2e_wait_gone "Drive S: is not ready."
e2e_expect_row 23 "connection"
e2e_expect_row 8 "Clark"
resume
[ "$(rows)" = "A10,B20 2" ] || e2e_fail "the save given up left $(rows)"

# The server is back: F10 again saves the customer, without a box.
e2e_keys F10
e2e_wait_for "Record Successfully Written"
e2e_wait_for "$(printf 'Current Record # : %7d' 3)"
[ "$(rows)" = "A10,B20,C30 3" ] || e2e_fail "the second save left $(rows)"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_expect_row 25 "Records :       3"
e2e_keys Escape
e2e_wait_exit 0

# The tool's import into a data base that holds a customer adds one at a
# time, each its own transaction; the server stops in the middle of it.
tool=$(e2e_program ruvbase-tool) || exit 1
export RUVBASE_DRIVE_S="postgresql://ruvtest@/ruvtest?host=$server/socket"
header="CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,BusPhone,HomePhone,Comments,Attn"
printf '%s\nA00001,01/02/1990,First,One,,,,00001,,,,N\n' "$header" >"$(e2e_file one.csv)"
"$tool" import 'S:\MANY.DAT' "$(e2e_file one.csv)" >/dev/null || e2e_fail "the first import failed"
awk -v h="$header" 'BEGIN {
  print h
  for (i = 1; i <= 50000; i++)
    printf "C%05d,01/02/1990,Last%05d,First,Company %d,%d Main St.,\"Springfield, IL\",%05d,,,,N\n", i, i, i, i, i
}' >"$(e2e_file many.csv)"
(code=0
 "$tool" import 'S:\MANY.DAT' "$(e2e_file many.csv)" >/dev/null 2>"$(e2e_file err)" || code=$?
 echo $code >"$(e2e_file code)") &
until [ "$(e2e_sql "SELECT live FROM many.live_count" 2>/dev/null || echo 0)" -ge 200 ]; do
  sleep 0.05
done
halt
until [ -s "$(e2e_file code)" ]; do sleep 0.05; done
[ "$(cat "$(e2e_file code)")" = 2 ] ||
  e2e_fail "the import ended with $(cat "$(e2e_file code)")"
err=$(cat "$(e2e_file err)")
[ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ $err == "ruvbase-tool: "*connection* ]] ||
  e2e_fail "the import's error is: $err"
# Every customer the server holds is counted: no add stayed half made.
resume
[ "$(e2e_sql "SELECT (SELECT count(*) FROM many.customers) = (SELECT live FROM many.live_count)")" = t ] ||
  e2e_fail "the count and the customers differ after the loss"
e2e_pass
