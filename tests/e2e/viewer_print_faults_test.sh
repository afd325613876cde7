# The manual programs report nothing when the printer or a drive fails:
# with RUVBASE_LPT1 naming a device that is not there and drive B mapped to
# a directory that is missing, key T to LPT1 and to B: brings no disk and
# printer box, and the page simply comes back. Writes nothing.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

doc="$RUVBASE_SRC/documents/ruvbdoc1.txt"
doc_line() { sed -n "${1}p" "$doc" | tr -d '\r' | sed 's/ *$//'; }
row_text() { e2e_row "$1" | sed 's/ *$//'; }

stick=$(e2e_file stick)
E2E_ENV="RUVBASE_LPT1=/dev/no-such-printer RUVBASE_DRIVE_B=$stick" \
  e2e_start_held ruvbdoc1
e2e_wait_for "Row=0001,Col=001"

for name in LPT1 'B:\MANUAL.TXT'; do
  e2e_keys t
  e2e_wait_for "If you want to print the file enter LPT1 or LPT2"
  e2e_keys Home
  e2e_type "$name"
  e2e_keys Enter
  # A box would wait for its key with the prompt still standing.
  e2e_wait_gone "If you want to print the file"
  e2e_wait_for "Row=0001,Col=001"
  e2e_screen | grep -qF "not ready" && e2e_fail "a box for $name"
  e2e_screen | grep -qF "ABORT" && e2e_fail "a box for $name"
  for row in 4 5 6 12; do
    [ "$(row_text "$row")" = "$(doc_line $((row - 1)))" ] ||
      e2e_fail "$name: row $row is not line $((row - 1))"
  done
done

e2e_keys Escape
e2e_wait_for "EXIT="
e2e_expect_row 24 "EXIT=0"
[ ! -e "$stick" ] || e2e_fail "the drive's directory was made"
[ -z "$(ls -A "$E2E_DIR" | grep -v '^stick$' || true)" ] ||
  e2e_fail "files written: $(ls -A "$E2E_DIR")"
e2e_pass
