#!/usr/bin/env bash
# An add the program calls written is on the disk first: ruvbase runs under
# strace, a data base is made and one customer added through the panel; in
# the trace the record's write to BANKCUST.DAT is followed by a sync of that
# file, and only then does " Record Successfully Written" go to the
# terminal.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

command -v strace > /dev/null || e2e_fail "strace is not installed (scripts/setup installs it)"
prog=$(e2e_program ruvbase)
trace="$E2E_DIR/trace"
rm -f "$E2E_EXIT_FILE"
# The leak checker of a sanitizer build cannot run under a tracer.
e2e_new_session "trap : HUP; ASAN_OPTIONS=\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0 \
  strace -f -qq -s 4096 -o $(printf '%q' "$trace") \
  -e trace=openat,pwrite64,fdatasync,fsync,write,close $(printf '%q' "$prog"); \
  echo \$? > $(printf '%q' "$E2E_EXIT_FILE")"
e2e_tmux set-option -t t remain-on-exit on >/dev/null
e2e_create_base BANKCUST
e2e_type "a"
e2e_wait_for "ADD Records Entry Panel"
e2e_add_customer "SYNC-1" "" "Syncer" "" "" "" "" "" "" "" "" "N"
e2e_wait_for "Record Successfully Written"
e2e_keys Escape
e2e_wait_for "MAIN Selection Menu"
e2e_keys Escape
e2e_wait_exit 0

python3 - "$trace" <<'PY' || e2e_fail "the trace: $(grep -c . "$trace") lines"
import re, sys
fds = {}          # descriptor -> path, as the trace opens them
record_at = None  # line of the record's write
synced_at = None  # line of the data file's sync after it
for n, line in enumerate(open(sys.argv[1], errors="replace")):
    m = re.search(r'openat\([^,]*, "([^"]*)".*= (\d+)$', line)
    if m:
        fds[m.group(2)] = m.group(1)
        continue
    m = re.search(r'(pwrite64|fdatasync|fsync|write)\((\d+)', line)
    if not m:
        continue
    call, fd = m.groups()
    # A new data file is made as BANKCUST.DA$ and renamed into place.
    on_data = fds.get(fd, "").endswith(("BANKCUST.DAT", "BANKCUST.DA$"))
    if call == "pwrite64" and on_data and "SYNC-1" in line:
        record_at, synced_at = n, None
    elif call in ("fdatasync", "fsync") and on_data and record_at is not None:
        synced_at = synced_at or n
    elif call == "write" and "Record Successfully Written" in line:
        if record_at is None:
            sys.exit("the message came before the record was written")
        if synced_at is None:
            sys.exit("the message came before the data file was synced")
        print(f"record written at line {record_at}, synced at {synced_at}, "
              f"message at {n}")
        sys.exit(0)
sys.exit("no message in the trace")
PY
e2e_pass
