# The sample data base as scripts/run makes it: sample/customers.csv
# imported by ruvbase-tool, then opened in ruvbase as the default data base
# RUV-SAMP; while ruvbase runs, ruvbase-tool refuses the data base; the code
# index the import made refuses a code of the sample, and a customer of the
# sample is found by zip code.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

"$(e2e_program ruvbase-tool)" import "$E2E_DIR/RUV-SAMP.DAT" \
  "$RUVBASE_SRC/sample/customers.csv" > "$E2E_DIR/import.out"
grep -qx "read 200, added 200, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 0" "$E2E_DIR/import.out" ||
  e2e_fail "import: $(cat "$E2E_DIR/import.out")"

e2e_start ruvbase
e2e_open_shown RUV-SAMP

# While ruvbase holds the data base, ruvbase-tool refuses it, changing
# nothing.
sum_before=$(cat "$E2E_DIR"/RUV-SAMP.* | md5sum)
for command in import check rebuild; do
  set +e
  if [ $command = import ]; then
    "$(e2e_program ruvbase-tool)" import "$E2E_DIR/RUV-SAMP.DAT" \
      "$RUVBASE_SRC/sample/customers.csv" > "$E2E_DIR/held.out" 2>&1
  else
    "$(e2e_program ruvbase-tool)" $command "$E2E_DIR/RUV-SAMP.DAT" \
      > "$E2E_DIR/held.out" 2>&1
  fi
  status=$?
  set -e
  [ $status -eq 2 ] || e2e_fail "$command on a held data base: exit $status"
  grep -qF "RUV-SAMP.DAT: in use by another program (a running ruvbase); nothing changed" \
    "$E2E_DIR/held.out" || e2e_fail "$command: $(cat "$E2E_DIR/held.out")"
done
[ "$(cat "$E2E_DIR"/RUV-SAMP.* | md5sum)" = "$sum_before" ] ||
  e2e_fail "the held data base changed"

# ADD a customer with the first code of the sample: the code index has it.
e2e_add_refused "$(sed -n 2p "$RUVBASE_SRC/sample/customers.csv" | cut -d, -f1)"

# Find a customer of the sample by zip code: Sallow (SALL001) is the only
# one at 30555, the third row of customers.csv and so record 3.
e2e_type "f"
e2e_wait_for "FIND Selection Menu"
e2e_type "z"
e2e_wait_for "FIND by Zip Code Entry Panel"
e2e_type "30555"
e2e_keys F10
e2e_wait_for "FIND Display Panel"
e2e_expect_row 25 "$(printf 'Current Record # : %7d' 3)"
e2e_expect_row 8 "Sallow"
e2e_keys F9
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0
"$(e2e_program ruvbase-tool)" check "$E2E_DIR/RUV-SAMP.DAT" > "$E2E_DIR/check.out" ||
  e2e_fail "check: $(cat "$E2E_DIR/check.out")"
grep -qx "RUV-SAMP: sound, 200 customers" "$E2E_DIR/check.out" ||
  e2e_fail "check: $(cat "$E2E_DIR/check.out")"
e2e_pass
