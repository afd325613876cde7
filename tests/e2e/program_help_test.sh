# ruvbase and the three viewers answer --help and --version without taking
# over the terminal and without writing any file, from a shell and inside
# a terminal, in lines of at most 80 columns; a terminal type terminfo does not know, and one that cannot
# move the cursor, are refused with one line and exit 1 before anything is
# written.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
e2e_tmux new-session -d -s keep "exec sleep 100000"
held() {
  if e2e_tmux has-session -t t 2>/dev/null; then e2e_tmux kill-session -t t; fi
  e2e_start_held "$@"
  e2e_wait_for "EXIT="
}
# Help is read in a terminal of 80 columns: no line wider.
fits_80() {
  local wide
  wide=$(python3 -c 'import sys; print("\n".join(l for l in open(sys.argv[1], encoding="utf-8").read().splitlines() if len(l) > 80))' "$2")
  [ -z "$wide" ] || e2e_fail "$1 has lines wider than 80 columns: $wide"
}
empty_dir() {
  [ -z "$(ls -A "$E2E_DIR")" ] || e2e_fail "$1 left files: $(ls -A "$E2E_DIR")"
}

for program in ruvbase ruvbdoc1 ruvbdoc2 ruvinfo; do
  path=$(e2e_program "$program")
  (cd "$E2E_DIR" && "$path" --help < /dev/null > "$E2E_DIR.out") ||
    e2e_fail "$program --help from a shell failed"
  grep -q "^usage: $program" "$E2E_DIR.out" || e2e_fail "$program --help: $(cat "$E2E_DIR.out")"
  fits_80 "$program --help" "$E2E_DIR.out"
  [ "$(cd "$E2E_DIR" && "$path" --version < /dev/null)" = "$program 1.0" ] ||
    e2e_fail "$program --version"
  rm -f "$E2E_DIR.out"
  empty_dir "$program --help from a shell"

  held "$program" --help
  e2e_wait_for "usage: $program"
  e2e_wait_for "EXIT=0"
  # No screen was started: no frame, no status line of the viewer.
  if e2e_screen | grep -qE "MAIN Selection Menu|Esc=Quit|Current Record"; then
    e2e_fail "$program --help started its screen"
  fi
  held "$program" --version
  e2e_wait_for "$program 1.0"
  e2e_wait_for "EXIT=0"
  empty_dir "$program --help in a terminal"

  E2E_ENV="TERM=foo" held "$program"
  e2e_wait_for "$program: terminal type 'foo' is unknown (set TERM)"
  e2e_wait_for "EXIT=1"
  E2E_ENV="TERM=dumb" held "$program"
  e2e_wait_for "$program: terminal type 'dumb' cannot move the cursor"
  e2e_wait_for "EXIT=1"
  empty_dir "$program on a terminal it cannot use"
done

# The companion's commands too: help in a terminal, nothing written.
tool=$(e2e_program ruvbase-tool)
"$tool" --help > "$E2E_DIR.out" || e2e_fail "ruvbase-tool --help"
fits_80 "ruvbase-tool --help" "$E2E_DIR.out"
for command in import export check rebuild labels list sheets; do
  "$tool" "$command" --help > "$E2E_DIR.out" || e2e_fail "ruvbase-tool $command --help"
  fits_80 "ruvbase-tool $command --help" "$E2E_DIR.out"
  grep -qE "^usage: ruvbase-tool $command( [^ ].*)?\$" "$E2E_DIR.out" ||
    e2e_fail "ruvbase-tool $command --help: $(head -1 "$E2E_DIR.out")"
  rm -f "$E2E_DIR.out"
  held ruvbase-tool "$command" --help
  e2e_wait_for "-h, --help    this help; -- ends the options"
  e2e_wait_for "EXIT=0"
done
empty_dir "ruvbase-tool COMMAND --help in a terminal"
e2e_pass
