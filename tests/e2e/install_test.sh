# cmake --install puts ruvbase, the three viewers and ruvbase-tool in bin/,
# the manual pages in share/man/man1/ and under share/ruvbase the three
# documents, the sample customers and the sample data base RUV-SAMP; the
# installed companion runs and finds the sample sound (read-only, changing
# nothing), a copy of it opens in ruvbase, and man shows the pages in a
# terminal.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

prefix="$E2E_DIR/prefix"
cmake --install "$RUVBASE_BIN" --prefix "$prefix" > "$E2E_DIR/install.out" ||
  e2e_fail "cmake --install: $(cat "$E2E_DIR/install.out")"
for program in ruvbase ruvbdoc1 ruvbdoc2 ruvinfo ruvbase-tool; do
  [ -x "$prefix/bin/$program" ] || e2e_fail "no bin/$program"
done
for page in ruvbase.1 ruvbase-tool.1 ruvbdoc1.1 ruvbdoc2.1 ruvinfo.1; do
  [ -f "$prefix/share/man/man1/$page" ] || e2e_fail "no share/man/man1/$page"
done
share="$prefix/share/ruvbase"
for f in ruvbdoc1.txt ruvbdoc2.txt ruvinfo.txt customers.csv RUV-SAMP.DAT \
         RUV-SAMP.IXC RUV-SAMP.IXN RUV-SAMP.IXZ; do
  [ -f "$share/$f" ] || e2e_fail "no share/ruvbase/$f"
done
"$prefix/bin/ruvbase-tool" --version | grep -qx "ruvbase-tool 1.0" ||
  e2e_fail "the installed ruvbase-tool does not run"
before=$(sha1sum "$share"/RUV-SAMP.*)
"$prefix/bin/ruvbase-tool" check "$share/RUV-SAMP.DAT" | grep -qx "RUV-SAMP: sound, 200 customers" ||
  e2e_fail "the installed sample data base is not sound"
[ "$(sha1sum "$share"/RUV-SAMP.*)" = "$before" ] || e2e_fail "check changed the sample"

# The copy the manual page tells of: the default data base of ruvbase.
mkdir "$E2E_DIR/work"
cp "$share"/RUV-SAMP.* "$E2E_DIR/work/"
rm -f "$E2E_EXIT_FILE"
e2e_new_session "cd '$E2E_DIR/work' && '$prefix/bin/ruvbase'; echo \$? > '$E2E_EXIT_FILE'; exec sleep 100000"
e2e_wait_for "DATA BASE Entry Panel"
e2e_wait_for "RUV-SAMP"
e2e_keys F10
e2e_wait_for "Data Base RUV-SAMP Successfully Opened"
e2e_keys Escape
e2e_wait_exit 0
e2e_tmux kill-session -t t

if command -v man > /dev/null; then
  E2E_ENV="MANPATH=$prefix/share/man MANPAGER=cat MANWIDTH=80"
  e2e_new_session "man ruvbase | head -n 20; man ruvbase-tool | grep -A2 '^EXIT STATUS'; man ruvinfo | grep '^ *ruvbdoc1, ruvbdoc2, ruvinfo -'; exec sleep 100000"
  e2e_wait_for "ruvbase - customer data base and mailing-label program"
  e2e_wait_for "EXIT STATUS"
  e2e_wait_for "ruvbdoc1, ruvbdoc2, ruvinfo - show the RUV-BASE documents"
fi
e2e_pass
