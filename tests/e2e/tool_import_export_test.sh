# ruvbase-tool in a terminal: import a CSV with a refused and a cut row
# (counts on the screen, exit status 1), export it back, check it, lose an
# index file and rebuild it, and the exit status 2 with a one-line message
# for bad arguments and unreadable files.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

# tool_run ARGS...: runs ruvbase-tool in a fresh terminal (session t) and
# waits for it to end. A second session keeps the tmux server up between
# runs, so that no run meets a server that is still going away.
e2e_tmux new-session -d -s keep "exec sleep 100000"
tool_run() {
  if e2e_tmux has-session -t t 2>/dev/null; then
    e2e_tmux kill-session -t t
  fi
  e2e_start_held ruvbase-tool "$@"
  e2e_wait_for "EXIT="
}

printf 'CustCode,LastName,Zip,Company\r\nk1,Kowalski,30301,"Kowalski, Sons"\r\nK1,Again,,\r\nK2,Abernathy-Longfellow,10001,\r\n' \
  > "$E2E_DIR/in.csv"

tool_run import CUST.DAT in.csv
# (the summary is wider than the terminal)
e2e_wait_for "read 3, added 2, updated 0, already there 0, empty 0, refused 1, cut 1,"
e2e_wait_for "ruvbase-tool: row 3: refused: CustCode K1 is given by row 2 already"
e2e_wait_for "row 4: LastName cut to 15 characters"
e2e_wait_for "EXIT=1"
for f in CUST.DAT CUST.IXC CUST.IXN CUST.IXZ; do
  [ -f "$E2E_DIR/$f" ] || e2e_fail "no $f"
done

tool_run export CUST.DAT out.csv --order zip
e2e_wait_for "exported 2"
e2e_wait_for "EXIT=0"
expected=$'CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,BusPhone,HomePhone,Comments,Attn\r\nK2,,Abernathy-Longf,,,,,10001,,,,N\r\nK1,,Kowalski,,"Kowalski, Sons",,,30301,,,,N\r'
[ "$(cat "$E2E_DIR/out.csv")" = "$expected" ] || e2e_fail "export differs: $(cat -A "$E2E_DIR/out.csv")"

tool_run check CUST.DAT
e2e_wait_for "CUST: sound, 2 customers"
e2e_wait_for "EXIT=0"
rm "$E2E_DIR/CUST.IXZ"
tool_run check CUST.DAT
e2e_wait_for "CUST.IXZ: does not exist"
e2e_wait_for "CUST: 1 fault"
e2e_wait_for "EXIT=1"
tool_run rebuild CUST.DAT
e2e_wait_for "rebuilt: 2 customers"
e2e_wait_for "EXIT=0"
tool_run check CUST.DAT
e2e_wait_for "CUST: sound, 2 customers"

tool_run export MISSING.DAT out.csv
e2e_wait_for "MISSING.DAT: no such data file"
e2e_wait_for "EXIT=2"
tool_run import CUST.DAT nothere.csv
e2e_wait_for "ruvbase-tool: cannot read nothere.csv: No such file or directory"
e2e_wait_for "EXIT=2"
tool_run import TOOLONGNAME.DAT in.csv
e2e_wait_for "the data base name must have 1 to 8 characters"
e2e_wait_for "EXIT=2"
tool_run export CUST.DAT out.csv --order city
e2e_wait_for "--order takes code, name or zip, not city"
e2e_wait_for "EXIT=2"
tool_run --version
e2e_wait_for "ruvbase-tool 1.0"
e2e_wait_for "EXIT=0"
tool_run --help
e2e_wait_for "EXIT=0"
# The command table may have scrolled above the pane: its history holds it.
e2e_screen -S -100 | grep -qF "check       say what is wrong with a data base, changing nothing" ||
  e2e_fail "--help shows no command table"
tool_run
e2e_wait_for "EXIT=2"
e2e_pass
