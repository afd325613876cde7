# Shared helpers of the end-to-end tests: each test runs a built program in
# a real terminal (tmux, 80 x 25) in a fresh temporary directory, types with
# send-keys and reads the screen with capture-pane. Waits poll for the
# expected text; nothing sleeps a fixed time to pass.
#
#   source "$RUVBASE_SRC/tests/e2e/lib.sh"
#   e2e_start ruvbase            # program name in $RUVBASE_BIN, args follow
#   e2e_wait_for "MAIN Selection Menu"
#   e2e_keys Escape
#   e2e_wait_exit 0
#   e2e_pass
set -euo pipefail

: "${RUVBASE_BIN:?RUVBASE_BIN must name the build directory}"
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
E2E_SOCK="ruve2e-$$-$RANDOM"
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/ruvbase-e2e.XXXXXX")
E2E_NAME=$(basename "$0" .sh)
E2E_EXIT_FILE="$E2E_DIR.exit"
# The tmux session the helpers act on (e2e_desk).
E2E_SESSION=t

e2e_tmux() { tmux -L "$E2E_SOCK" -f /dev/null "$@"; }

e2e_cleanup() {
  e2e_tmux kill-server >/dev/null 2>&1 || true
  if [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_DIR" "$E2E_DIR".exit*; fi
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL [$E2E_NAME]: $*" >&2
  echo "--- screen:" >&2
  e2e_screen >&2 || true
  echo "---" >&2
  exit 1
}

# Where a program lives in the build tree.
e2e_program() {
  local name=$1
  local f
  for f in "$RUVBASE_BIN/app/$name" "$RUVBASE_BIN/viewer/$name" "$RUVBASE_BIN/tool/$name" "$RUVBASE_BIN/$name"; do
    if [ -x "$f" ]; then echo "$f"; return 0; fi
  done
  echo "no program $name under $RUVBASE_BIN" >&2
  return 1
}

# e2e_start NAME [ARGS...]: starts the program in the test directory.
# Extra environment: set E2E_ENV="VAR=value VAR2=value" before the call.
# A small shell runs the program and notes its exit code for e2e_wait_exit
# (tmux does not always collect the exit status of a pane's process).
#
# That shell leads the terminal's session. Were it to end while the program
# runs, as on the hangup of a closed terminal, the system would send the
# program's process group a hangup and a continue signal; a continue signal
# that comes while a sanitizer build checks for leaks at exit (it stops the
# program with SIGSTOP, which the continue signal discards) leaves the
# program spinning for ever. So on a hangup the shell waits for the program
# to end (the caught signal is the default one again in the program).
e2e_start() {
  local prog
  prog=$(e2e_program "$1") || exit 1
  shift
  rm -f "$E2E_EXIT_FILE"
  local cmd
  cmd=$(printf '%q ' "$prog" "$@")
  local script="trap : HUP; $cmd; code=\$?; echo \$code > $(printf '%q' "$E2E_EXIT_FILE"); exit \$code"
  e2e_new_session "$script"
  e2e_tmux set-option -t "$E2E_SESSION" remain-on-exit on >/dev/null
}

# e2e_desk NAME: the helpers act from now on on the program of the tmux
# session NAME (its own terminal and exit code), so that a test may run two
# programs side by side; "t" is the first one.
e2e_desk() {
  E2E_SESSION=$1
  E2E_EXIT_FILE="$E2E_DIR.exit"
  if [ "$1" != t ]; then E2E_EXIT_FILE="$E2E_DIR.exit-$1"; fi
}

# e2e_new_session SCRIPT: the session E2E_SESSION, its one pane running the shell
# script. A kill (kill-server, or the last session killed) returns before
# the server has gone, and a session asked for meanwhile reaches the ending
# server and goes with it: then it is asked for again, until a new server
# has started.
e2e_new_session() {
  local pane
  pane="env TERM=tmux-256color LANG=C.UTF-8 ${E2E_ENV:-} sh -c $(printf '%q' "$1")"
  local err
  local end=$((SECONDS + E2E_TIMEOUT))
  until err=$(e2e_tmux -u new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$E2E_DIR" "$pane" 2>&1); do
    case $err in
      *"server exited unexpectedly"*) [ $SECONDS -lt $end ] || e2e_fail "no terminal: $err" ;;
      *) e2e_fail "no terminal: $err" ;;
    esac
    sleep 0.05
  done
  e2e_tmux set-option -t "$E2E_SESSION" status off >/dev/null 2>&1 || true
  e2e_tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null 2>&1 || true
}

# The screen as text (add -e for colours: e2e_screen -e).
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION" "$@"; }

# e2e_keys KEY...: tmux key names (Escape, Enter, F9, Up, "text").
e2e_keys() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
# e2e_type TEXT: literal text.
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"; }

# e2e_wait_for TEXT [SECONDS]: waits until the screen shows the text.
e2e_wait_for() {
  local text=$1 limit=${2:-$E2E_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for: $text"
}

# e2e_wait_gone TEXT [SECONDS]: waits until the text has left the screen.
e2e_wait_gone() {
  local text=$1 limit=${2:-$E2E_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "timed out waiting for this to go: $text"
}

# e2e_row N: screen row N (1-based), as shown.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_expect_row N TEXT [SECONDS]: row N contains TEXT, or comes to within
# the wait: a screen reaches the terminal in frames, so the text waited for
# before may stand while the rest of the same screen is still on its way.
e2e_expect_row() {
  local limit=${3:-$E2E_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if e2e_row "$1" | grep -qF -- "$2"; then return 0; fi
    sleep 0.05
  done
  e2e_fail "row $1 lacks: $2"
}

# e2e_wait_exit CODE [SECONDS]: waits for the program to end with CODE.
e2e_wait_exit() {
  local want=$1 limit=${2:-$E2E_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if [ -s "$E2E_EXIT_FILE" ]; then
      local got
      got=$(cat "$E2E_EXIT_FILE")
      [ "$got" = "$want" ] || e2e_fail "exit code $got, expected $want"
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "program did not end"
}

# e2e_expect_not_ready_box DRIVE: the not-ready box of the drive on the
# screen, columns 18 to 63 of rows 9 to 16.
e2e_expect_not_ready_box() {
  local drive=$1
  local border blank
  border=$(printf '═%.0s' $(seq 44))
  blank=$(printf '%44s' '')
  local want=(
    "╔$border╗"
    "║$blank║"
    "║           Drive $drive: is not ready.           ║"
    "║     Check the disk and close the door.     ║"
    "║$blank║"
    "║     Press 'A' to ABORT or any other key    ║"
    "║                  to RETRY                  ║"
    "╚$border╝"
  )
  local i row
  for i in "${!want[@]}"; do
    row=$(e2e_row $((9 + i)))
    [ "${row:17:46}" = "${want[$i]}" ] ||
      e2e_fail "row $((9 + i)) of the not-ready box is '${row:17:46}'"
  done
}

# e2e_run PROGRAM ARGS...: runs a command-line program (in the current
# directory), its standard output in out.txt, its messages in err.txt and
# its exit status in $code.
e2e_run() {
  code=0
  "$@" > out.txt 2> err.txt || code=$?
}

# e2e_file NAME: path of a file in the test directory.
e2e_file() { echo "$E2E_DIR/$1"; }

e2e_pass() { echo "PASS [$E2E_NAME]"; }

# e2e_start_held NAME [ARGS...]: like e2e_start, but the pane outlives the
# program: a shell then prints "EXIT=<code>" where the program left the
# cursor and waits, so that the screen the program left behind can be read
# (tmux's own dead-pane line would scroll it).
e2e_start_held() {
  local prog
  prog=$(e2e_program "$1") || exit 1
  shift
  local cmd
  cmd=$(printf '%q ' "$prog" "$@")
  # As in e2e_start, a hangup waits for the program; then the pane ends.
  local script="trap 'exit 129' HUP; $cmd; echo EXIT=\$?; exec sleep 100000"
  e2e_new_session "$script"
}

# e2e_resize COLS ROWS: changes the size of the terminal.
e2e_resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2" >/dev/null; }

# e2e_wait_process_end PID: waits until the process has ended (or is a
# zombie no one reaps).
e2e_wait_process_end() {
  local pid=$1 limit=${2:-$E2E_TIMEOUT}
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    if [ ! -e "/proc/$pid" ]; then return 0; fi
    local state
    state=$(sed -n 's/^[0-9]* ([^)]*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null || true)
    if [ -z "$state" ] || [ "$state" = Z ]; then return 0; fi
    sleep 0.05
  done
  echo "FAIL [$E2E_NAME]: process $pid did not end" >&2
  exit 1
}

# e2e_create_base [NAME]: on the DATA BASE Entry Panel, types NAME over the
# name field (without NAME, keeps the name the panel shows) and creates that
# data base in the root of drive C; returns at the MAIN menu.
e2e_create_base() {
  e2e_wait_for "DATA BASE Entry Panel"
  if [ $# -gt 0 ]; then
    e2e_keys Home F6
    e2e_type "$1"
  fi
  e2e_keys F10
  if [ $# -gt 0 ]; then
    e2e_wait_for "*** File: C:\\${1^^}.DAT Not Found ***"
  else
    e2e_wait_for "Not Found ***"
  fi
  e2e_wait_for '"ENTER"-CREATE'
  e2e_keys Enter
  e2e_wait_for "MAIN Selection Menu"
}

# e2e_select_base NAME DRIVE [DIR]: on the DATA BASE Entry Panel, types
# NAME over the name field and DRIVE (and DIR) over the backup's, and
# presses F10.
e2e_select_base() {
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys Home F6
  e2e_type "$1"
  e2e_keys Tab
  e2e_type "$2"
  if [ $# -gt 2 ]; then
    e2e_keys Tab Home F6
    e2e_type "$3"
  fi
  e2e_keys F10
}

# e2e_backup: from the MAIN menu, U B: the backup succeeds; back at MAIN.
e2e_backup() {
  e2e_type "u"
  e2e_wait_for "Utility Selection Menu"
  e2e_type "b"
  e2e_wait_for "*** Data Base Was Successfully Backed Up ***"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}

# e2e_restore [TEXT]: from the MAIN menu, U R, Enter on the VERIFY panel
# (once it shows TEXT, when given): the restore and its index rebuild run;
# the UTILITY menu is shown again.
e2e_restore() {
  e2e_type "u"
  e2e_wait_for "Utility Selection Menu"
  e2e_type "r"
  e2e_wait_for "Restore Data Base VERIFY Panel"
  if [ $# -gt 0 ]; then e2e_wait_for "$1"; fi
  e2e_keys Enter
  e2e_wait_for "*** Index Was Successfully Rebuilt ***"
  e2e_wait_for "Utility Selection Menu"
}

# e2e_open_shown NAME: opens the data base the DATA BASE Entry Panel shows
# (NAME) with F10; returns at the MAIN menu.
e2e_open_shown() {
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_wait_for "$1"
  e2e_keys F10
  e2e_wait_for "Data Base $1 Successfully Opened"
  e2e_wait_for "MAIN Selection Menu"
}

# e2e_add_refused CODE: from the MAIN menu, ADD with a code the data base
# has: refused as a duplicate; back at the MAIN menu.
e2e_add_refused() {
  e2e_keys a
  e2e_wait_for "ADD Records Entry Panel"
  e2e_type "$1"
  e2e_keys F10
  e2e_wait_for "Duplicate Customer Code .. Please Respecify"
  e2e_keys Escape
  e2e_wait_for "MAIN Selection Menu"
}

# e2e_add_customer CODE DATE LAST FIRST COMPANY STREET CITY ZIP BUS HOME COMMENTS ATTN
# Fills the ADD Records Entry Panel field by field and saves with F10. The
# date field holds today's date: it is emptied before typing.
e2e_add_customer() {
  e2e_put "$1"; e2e_keys Tab
  e2e_keys Home F6; e2e_put "$2"; e2e_keys Tab
  local text
  for text in "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "${11}"; do
    e2e_put "$text"; e2e_keys Tab
  done
  e2e_put "${12}"
  e2e_keys F10
}

# e2e_put TEXT: types the text (nothing for an empty one).
e2e_put() {
  if [ -n "$1" ]; then e2e_type "$1"; fi
}

# e2e_crlf: copies standard input to standard output with each line's end
# marker "|" turned into CR (the line keeps its LF), so that expected
# printouts can be written with their trailing blanks visible.
e2e_crlf() { sed 's/|$/\r/'; }

# e2e_make_customers COUNT [NAME]: the data base NAME (default RUV-SAMP, the
# name the panel offers) in the root of drive C with COUNT generated
# customers (codes C00001 and up), made by ruvbase-tool import.
e2e_make_customers() {
  local count=$1 name=${2:-RUV-SAMP}
  local tool
  tool=$(e2e_program ruvbase-tool) || exit 1
  local csv="$E2E_DIR/customers.csv"
  awk -v n="$count" 'BEGIN {
    print "CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,BusPhone,HomePhone,Comments,Attn"
    for (i = 1; i <= n; i++)
      printf "C%05d,01/02/1990,Last%05d,First,Company %d,%d Main St.,\"Springfield, IL\",%05d,,,,N\n", i, (i * 7919) % n, i, i, (i * 31) % 100000
  }' >"$csv"
  "$tool" import "$E2E_DIR/$name.DAT" "$csv" >/dev/null || e2e_fail "import of $count customers failed"
  rm -f "$csv"
}

# e2e_slow_io_env MICROSECONDS: words for E2E_ENV that make every record
# transfer of the program wait that long (the shim tests/tools/slow_io.cpp;
# a sanitizer build must be told that it comes first).
e2e_slow_io_env() {
  echo "LD_PRELOAD=$RUVBASE_BIN/libruv_slow_io.so RUVBASE_SLOW_IO_US=$1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}

# e2e_fast_clock_env SPEED: words for E2E_ENV that make the program's
# monotonic clock run SPEED times as fast (the shim tests/tools/fast_clock.cpp),
# so that its 10-second device waits pass quickly.
e2e_fast_clock_env() {
  echo "LD_PRELOAD=$RUVBASE_BIN/libruv_fast_clock.so RUVBASE_CLOCK_SPEED=$1 ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
}

# e2e_status_count: the current record number on the status line.
e2e_status_count() {
  e2e_row 25 | sed -n 's/.*Current Record # : *\([0-9]*\).*/\1/p'
}

# e2e_wait_rising TEXT [TIMES]: samples the screen while it shows TEXT (a
# progress box) until the status line's count has been seen rising TIMES
# times (default 3) during it: the work shows itself while it runs.
e2e_wait_rising() {
  local text=$1 times=${2:-3}
  local end=$((SECONDS + E2E_TIMEOUT * 3))
  local last=-1 rises=0 screen count
  while [ $SECONDS -lt $end ]; do
    screen=$(e2e_screen)
    if grep -qF -- "$text" <<<"$screen"; then
      count=$(sed -n '25s/.*Current Record # : *\([0-9]*\).*/\1/p' <<<"$screen")
      # A count below the last one is where the work started (the status
      # line still held an earlier count): counting starts again there.
      if [ -n "$count" ] && [ "$count" -ne "$last" ]; then
        if [ "$last" -ge 0 ] && [ "$count" -gt "$last" ]; then
          rises=$((rises + 1))
        fi
        last=$count
        [ $rises -ge "$times" ] && return 0
      fi
    fi
    sleep 0.05
  done
  e2e_fail "no rising count while \"$text\" showed (last $last, $rises rises)"
}

# e2e_program_pid: the process id of the program that e2e_start started
# (the child of the pane's shell).
e2e_program_pid() {
  local shell
  shell=$(e2e_tmux list-panes -t "$E2E_SESSION" -F '#{pane_pid}' | head -n 1)
  pgrep -P "$shell" | head -n 1
}

# e2e_leave_display_panel: from the FIND Display Panel back to the MAIN menu.
e2e_leave_display_panel() {
  e2e_keys Escape
  e2e_wait_gone "FIND Display Panel"
  e2e_keys F9
  e2e_wait_for "MAIN Selection Menu"
}

# e2e_need_server: the private data base server of scripts/test (PGHOST and
# the rest in the environment) answers; else the test is skipped (exit 77)
# with a message, or, under scripts/test (RUVBASE_TEST_SERVER set), fails.
# Sets E2E_SCHEMA to a data base name of this test's own (dropped from the
# server at the end) and E2E_SERVER_URI to the drive mapping that reaches
# the server.
e2e_need_server() {
  if ! psql -X -q -c 'SELECT 1' >/dev/null 2>&1; then
    if [ -n "${RUVBASE_TEST_SERVER:-}" ]; then
      echo "FAIL [$E2E_NAME]: the test server does not answer (PGHOST=${PGHOST:-})" >&2
      exit 1
    fi
    echo "SKIP [$E2E_NAME]: no data base server (run under scripts/test)" >&2
    exit 77
  fi
  E2E_SCHEMA="S$$"
  E2E_SCHEMA=${E2E_SCHEMA:0:8}
  E2E_SERVER_URI="postgresql:///${PGDATABASE:-ruvtest}?host=${PGHOST:-}"
  trap 'psql -X -q -c "DROP SCHEMA IF EXISTS ${E2E_SCHEMA,,} CASCADE" >/dev/null 2>&1 || true; e2e_cleanup' EXIT
}

# e2e_sql STATEMENT: one value (or row) from the test server, unaligned.
e2e_sql() { psql -X -q -tA -c "$1"; }

# e2e_type_server_base NAME: on the DATA BASE Entry Panel, the data base
# NAME on drive S, directory \ (press F10 after).
e2e_type_server_base() {
  e2e_wait_for "DATA BASE Entry Panel"
  e2e_keys BTab BTab
  e2e_type "S"
  e2e_keys Tab Home F6
  e2e_type '\'
  e2e_keys Tab Home F6
  e2e_type "$1"
}

# e2e_create_server_base NAME: on the DATA BASE Entry Panel, makes the data
# base NAME on drive S (the CREATE box) and waits for the MAIN menu.
e2e_create_server_base() {
  e2e_type_server_base "$1"
  e2e_keys F10
  e2e_wait_for '"ENTER"-CREATE'
  e2e_keys Enter
  e2e_wait_for "MAIN Selection Menu"
}
