# ruvbase-tool labels and envelopes --print through a real spooler: the test starts its
# own cupsd (private configuration, spool and socket, CUPS_SERVER pointing
# at it) with a raw queue on a file: device that keeps its job files; the
# PDF's bytes must be the spooled job's. A queue that does not exist gives
# the spooler's message and exit 2.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

TOOL=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
CUPS="$E2E_DIR/cups"
mkdir -p "$CUPS"/{spool,cache,log,state,tmp,etc}
chmod 755 "$E2E_DIR" "$CUPS"
cat > "$CUPS/cupsd.conf" <<CONF
Listen $CUPS/socket
LogLevel warn
PreserveJobFiles Yes
Browsing Off
WebInterface No
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$CUPS/cups-files.conf" <<CONF
ServerRoot $CUPS/etc
RequestRoot $CUPS/spool
CacheDir $CUPS/cache
StateDir $CUPS/state
TempDir $CUPS/tmp
ErrorLog $CUPS/log/error_log
AccessLog $CUPS/log/access_log
PageLog $CUPS/log/page_log
FileDevice Yes
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF

CUPSD_PID=
print_cleanup() {
  if [ -n "$CUPSD_PID" ]; then
    kill "$CUPSD_PID" 2>/dev/null || true
    wait "$CUPSD_PID" 2>/dev/null || true
  fi
  e2e_cleanup
}
trap print_cleanup EXIT

cupsd -f -c "$CUPS/cupsd.conf" -s "$CUPS/cups-files.conf" &
CUPSD_PID=$!
export CUPS_SERVER="$CUPS/socket"
for _ in $(seq $((E2E_TIMEOUT * 10))); do
  [ -S "$CUPS/socket" ] && lpstat -r >/dev/null 2>&1 && break
  kill -0 "$CUPSD_PID" 2>/dev/null || e2e_fail "cupsd ended: $(cat "$CUPS/log/error_log" 2>/dev/null)"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || e2e_fail "cupsd does not answer"
lpadmin -p sheets -E -v "file://$CUPS/device.out" 2>/dev/null ||
  e2e_fail "lpadmin: $(lpadmin -p sheets -E -v "file://$CUPS/device.out" 2>&1)"

printf 'CustCode,LastName,FirstName,Company,Street,CityState,Zip\nP1,Kowalski,Ann,Kowalski & Sons,1 Elm St.,"Maple Falls, OR",97420\n' > in.csv
"$TOOL" import CUST.DAT in.csv > /dev/null || e2e_fail "import"

# The tool's print files go here, so that what it leaves is seen.
mkdir "$E2E_DIR/ptmp"
export TMPDIR="$E2E_DIR/ptmp"
# The same date in both documents, so that they are the same bytes.
export SOURCE_DATE_EPOCH=1700000000
"$TOOL" labels CUST.DAT --sheet L7160 -o expected.pdf || e2e_fail "labels -o"
"$TOOL" labels CUST.DAT --sheet L7160 --print --queue sheets > lp.out 2> lp.err ||
  e2e_fail "--print: $(cat lp.err)"
job=
for _ in $(seq $((E2E_TIMEOUT * 10))); do
  job=$(ls "$CUPS/spool"/d*-001 2>/dev/null | head -1)
  [ -n "$job" ] && cmp -s "$job" expected.pdf && break
  sleep 0.1
done
[ -n "$job" ] || e2e_fail "no job was spooled"
cmp "$job" expected.pdf || e2e_fail "the spooled job differs from the PDF"
[ ! -s lp.err ] || e2e_fail "messages: $(cat lp.err)"
# The job's title is the document's name (the spooler writes its job
# file, with the job-name, a little later).
titled=
for _ in $(seq $((E2E_TIMEOUT * 10))); do
  grep -aqs "job-name.*CUST labels" "$CUPS"/spool/c00001 && titled=1 && break
  sleep 0.1
done
[ -n "$titled" ] || e2e_fail "the job is not titled CUST labels: $(strings "$CUPS"/spool/c* | grep -A1 job-name)"

# A range of nobody: exit 1, and no job for the spooler.
status=0
"$TOOL" labels CUST.DAT --sheet L7160 --from ZZZ --print --queue sheets 2> none.err || status=$?
[ "$status" = 1 ] && grep -qx "ruvbase-tool: no customers chosen" none.err ||
  e2e_fail "nobody printed: $status $(cat none.err)"
[ "$(ls "$CUPS/spool"/d* | wc -l)" = 1 ] || e2e_fail "a job of nobody was spooled"

# Envelopes and a label printer's roll ask the spooler for their size:
# the job's media, read back from the spooler's job file.
"$TOOL" envelopes CUST.DAT --envelope DL --print --queue sheets > env.out 2> env.err ||
  e2e_fail "envelopes --print: $(cat env.err)"
"$TOOL" labels CUST.DAT --sheet 99010 --print --queue sheets > roll.out 2> roll.err ||
  e2e_fail "roll --print: $(cat roll.err)"
for want in "2 iso_dl_110x220mm" "3 Custom.28x89mm"; do
  found=
  for _ in $(seq $((E2E_TIMEOUT * 10))); do
    grep -aqs "media.*${want#* }" "$CUPS/spool/c0000${want%% *}" && found=1 && break
    sleep 0.1
  done
  [ -n "$found" ] || e2e_fail "job ${want%% *} has no media ${want#* }: $(strings "$CUPS/spool/c0000${want%% *}" 2>&1 | grep -A1 media)"
done

# A queue the spooler does not know: its message, exit 2.
status=0
"$TOOL" list CUST.DAT --print --queue nosuchqueue 2> refused.err || status=$?
[ "$status" = 2 ] || e2e_fail "exit $status for a refused job"
grep -q "does not exist" refused.err || e2e_fail "no spooler message: $(cat refused.err)"
grep -q "ruvbase-tool: the spooler refused the job" refused.err ||
  e2e_fail "no refusal: $(cat refused.err)"
[ -z "$(ls "$TMPDIR")" ] ||
  e2e_fail "temporary print files were left behind"

e2e_pass
