# cmake --install puts ruvbase, the three viewers and ruvbase-tool in bin/
# and the manual pages ruvbase(1) and ruvbase-tool(1) in share/man/man1/;
# the installed companion runs, and man shows its page in a terminal.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

prefix="$E2E_DIR/prefix"
cmake --install "$RUVBASE_BIN" --prefix "$prefix" > "$E2E_DIR/install.out" ||
  e2e_fail "cmake --install: $(cat "$E2E_DIR/install.out")"
for program in ruvbase ruvbdoc1 ruvbdoc2 ruvinfo ruvbase-tool; do
  [ -x "$prefix/bin/$program" ] || e2e_fail "no bin/$program"
done
for page in ruvbase.1 ruvbase-tool.1; do
  [ -f "$prefix/share/man/man1/$page" ] || e2e_fail "no share/man/man1/$page"
done
"$prefix/bin/ruvbase-tool" --version | grep -qx "ruvbase-tool 1.0" ||
  e2e_fail "the installed ruvbase-tool does not run"

if command -v man > /dev/null; then
  E2E_ENV="MANPATH=$prefix/share/man MANPAGER=cat MANWIDTH=80"
  e2e_tmux -u new-session -d -s t -x 80 -y 25 -c "$E2E_DIR" \
    "env TERM=tmux-256color LANG=C.UTF-8 $E2E_ENV sh -c 'man ruvbase | head -n 20; man ruvbase-tool | grep -A2 \"^EXIT STATUS\"; exec sleep 100000'"
  e2e_wait_for "ruvbase - customer data base and mailing-label program"
  e2e_wait_for "EXIT STATUS"
fi
e2e_pass
