# A plain configure and build on a machine without GoogleTest and without
# the SQLite development files (their packages hidden from CMake): the
# tests, the benchmarks and the export to SQLite are left out, the
# programs and the sample data base are built, and the companion says why
# it cannot export to SQLite.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
build="$E2E_DIR/build"
cmake -S "$RUVBASE_SRC" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON > "$E2E_DIR/configure.out" 2>&1 ||
  e2e_fail "configure: $(tail -n 20 "$E2E_DIR/configure.out")"
for part in "RUVBASE_TESTS is OFF" "RUVBASE_BENCH is OFF" "RUVBASE_SQLITE is OFF"; do
  grep -q "$part" "$E2E_DIR/configure.out" || e2e_fail "configure did not say: $part"
done
cmake --build "$build" -j 4 --target ruvbase-tool sample_data_base \
  > "$E2E_DIR/build.out" 2>&1 || e2e_fail "build: $(tail -n 20 "$E2E_DIR/build.out")"
"$build/tool/ruvbase-tool" check "$build/documents/sample/RUV-SAMP.DAT" |
  grep -qx "RUV-SAMP: sound, 200 customers" || e2e_fail "the sample data base"
set +e
"$build/tool/ruvbase-tool" export "$build/documents/sample/RUV-SAMP.DAT" \
  "$E2E_DIR/x.db" --format sqlite 2> "$E2E_DIR/err.txt"
code=$?
set -e
[ "$code" = 2 ] && grep -qx "ruvbase-tool: this ruvbase-tool was built without SQLite" "$E2E_DIR/err.txt" ||
  e2e_fail "sqlite without SQLite: $code $(cat "$E2E_DIR/err.txt")"
[ ! -e "$E2E_DIR/x.db" ] || e2e_fail "a data base file was made"
e2e_pass
