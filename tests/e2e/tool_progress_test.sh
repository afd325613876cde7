# ruvbase-tool shows a progress bar on standard error, when that is a
# terminal, for work that takes longer than a second: an import of 500,000
# customers into a data base that holds one already (each added with its
# keys; one into an empty data base is much quicker) in tmux shows it and
# clears it at the end; with standard error sent to a file the same kind of
# work writes no bar there.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

awk 'BEGIN {
  printf "CustCode,LastName,FirstName,Zip\r\n"
  for (i = 0; i < 500000; i++)
    printf "P%07d,Name%d,First,%05d\r\n", (i * 7919) % 500000, i % 977, i % 100000
}' > "$E2E_DIR/big.csv"
printf 'CustCode\r\nSEED\r\n' > "$E2E_DIR/seed.csv"
"$(e2e_program ruvbase-tool)" import "$E2E_DIR/BIG.DAT" "$E2E_DIR/seed.csv" \
  > /dev/null || e2e_fail "the first customer was not imported"

e2e_start_held ruvbase-tool import BIG.DAT big.csv
e2e_wait_for "import [" 120
e2e_wait_for "%" 120
e2e_wait_for "EXIT=" 600
# The summary is wider than the terminal: its two rows read as one.
[ "$( (e2e_row 1; e2e_row 2) | tr -d '\n' | sed 's/ *$//')" = "read 500000, added 500000, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 0" ] ||
  e2e_fail "summary: $(e2e_screen)"
e2e_screen | grep -qF "import [" && e2e_fail "the bar was not cleared"
e2e_expect_row 3 "EXIT=0"

e2e_tmux kill-server >/dev/null 2>&1 || true
"$(e2e_program ruvbase-tool)" check "$E2E_DIR/BIG.DAT" > "$E2E_DIR/check.out" \
  2> "$E2E_DIR/check.err" || e2e_fail "check: $(cat "$E2E_DIR/check.out")"
grep -qx "BIG: sound, 500001 customers" "$E2E_DIR/check.out" ||
  e2e_fail "check: $(cat "$E2E_DIR/check.out")"
[ ! -s "$E2E_DIR/check.err" ] || e2e_fail "a bar on a file: $(cat "$E2E_DIR/check.err")"
e2e_pass
