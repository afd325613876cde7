# ruvbase-tool delete from a shell and a terminal: a planted customer
# deleted, then check sound and the export without it; codes from a file
# and from a pipe, in any case, each once; unknown codes (one too long to
# be a code among them) named, exit 1, the others deleted; without a
# terminal and without --yes exit 2 and not a byte changed; --dry-run lists
# and changes nothing; a data base another program holds is refused; on a
# terminal the question is asked and "n" keeps everyone. A delete killed
# at several moments loses nothing it said was gone, nor any customer it
# had not reached: after the rebuild the kill calls for, the data base is
# sound and holds all but the customers said to be gone (and at most the
# one being deleted).
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"

e2e_make_customers 60 CUST
# The planted one: the same person typed again with a new code.
printf 'CustCode,LastName,FirstName,Company,Street,CityState,Zip\nDUP1,Last00007,First,Company 1,1 Main St.,"Springfield, IL",00031\nLONGCODE1234567,Long,,,,,\n' > dup.csv
"$tool" import --codes refuse CUST.DAT dup.csv > /dev/null || e2e_fail "planting failed"
"$tool" export CUST.DAT before.csv > /dev/null
grep -q '^DUP1,' before.csv || e2e_fail "no planted customer"

# run ARGS...: the tool (e2e_run).
run() { e2e_run "$tool" "$@"; }
# same_files: the four files as they were in the copy saved.
save_files() { rm -rf saved && mkdir saved && cp CUST.* saved/; }
same_files() { for f in saved/*; do cmp -s "$f" "${f#saved/}" || return 1; done; }

# Without a terminal, --yes is needed: nothing changes without it.
save_files
run delete CUST.DAT DUP1 < /dev/null
[ $code -eq 2 ] || e2e_fail "no --yes: exit $code"
grep -q "give --yes" err.txt || e2e_fail "no --yes: $(cat err.txt)"
same_files || e2e_fail "no --yes: the files changed"
# --dry-run lists what would go and changes nothing.
run delete CUST.DAT --dry-run dup1 C00003 NOPE < /dev/null
[ $code -eq 1 ] || e2e_fail "dry run: exit $code"
[ "$(cat out.txt)" = "would delete DUP1  Last00007, First  Company 1
would delete C00003  Last00057, First  Company 3
dry run, nothing changed: 2 customers would be deleted" ] || e2e_fail "dry run: $(cat out.txt)"
[ "$(cat err.txt)" = "ruvbase-tool: no customer NOPE" ] || e2e_fail "dry run: $(cat err.txt)"
same_files || e2e_fail "dry run: the files changed"

# The planted customer deleted: check sound, the export without it.
run delete CUST.DAT DUP1 --yes < /dev/null
[ $code -eq 0 ] || e2e_fail "delete: exit $code $(cat err.txt)"
[ "$(cat out.txt)" = "deleted DUP1  Last00007, First  Company 1
deleted 1" ] || e2e_fail "delete: $(cat out.txt)"
"$tool" check CUST.DAT > check.txt || e2e_fail "check after delete: $(cat check.txt)"
grep -q "sound, 61 customers" check.txt || e2e_fail "check: $(cat check.txt)"
"$tool" export CUST.DAT after.csv > /dev/null
grep -v '^DUP1,' before.csv | cmp -s - after.csv || e2e_fail "the export: $(diff before.csv after.csv)"

# Unknown codes are named, exit 1; the others go. A code longer than a
# code can be is no customer's, even when it begins with one's (of the
# whole length of a code).
run delete CUST.DAT c00010 NOPE C00011 C00011 C00012X LONGCODE12345678 -y
[ $code -eq 1 ] || e2e_fail "unknown: exit $code"
[ "$(cat err.txt)" = "ruvbase-tool: no customer NOPE
ruvbase-tool: no customer C00012X
ruvbase-tool: no customer LONGCODE12345678" ] || e2e_fail "unknown: $(cat err.txt)"
[ "$(tail -1 out.txt)" = "deleted 2, unknown 3" ] || e2e_fail "unknown: $(cat out.txt)"
"$tool" export CUST.DAT now.csv > /dev/null
grep -Ev '^(DUP1|C00010|C00011),' before.csv | cmp -s - now.csv || e2e_fail "unknown: $(diff before.csv now.csv)"

# Codes from a file (CR LF, blanks, empty lines) and from a pipe.
printf 'C00020\r\n\n  c00021  \r\n' > codes.txt
run delete CUST.DAT --codes-from codes.txt C00022 --yes -q
[ $code -eq 0 ] && [ ! -s out.txt ] || e2e_fail "codes from a file: exit $code $(cat out.txt)"
printf 'C00023\nC00024\n' | "$tool" delete CUST.DAT --codes-from - --yes > out.txt ||
  e2e_fail "codes from a pipe"
[ "$(tail -1 out.txt)" = "deleted 2" ] || e2e_fail "codes from a pipe: $(cat out.txt)"
"$tool" export CUST.DAT now.csv > /dev/null
grep -Ev '^(DUP1|C000(10|11|20|21|22|23|24)),' before.csv | cmp -s - now.csv ||
  e2e_fail "codes from files: $(diff before.csv now.csv)"
run delete CUST.DAT --yes < /dev/null
[ $code -eq 2 ] || e2e_fail "no codes: exit $code"
run delete NONE.DAT C00001 --yes
[ $code -eq 2 ] && grep -q "no such data file" err.txt || e2e_fail "no data base: $code $(cat err.txt)"
[ ! -e NONE.DAT ] || e2e_fail "a data base made"

# A data base another program holds is refused, nothing changed.
save_files
e2e_run flock -x CUST.DAT "$tool" delete CUST.DAT C00030 --yes
[ $code -eq 2 ] && grep -q "in use by another program" err.txt ||
  e2e_fail "held: exit $code $(cat err.txt)"
same_files || e2e_fail "held: the files changed"

# On a terminal the customers are listed and the question asked.
e2e_start ruvbase-tool delete CUST.DAT C00040 C00041
e2e_wait_for "delete 2 customers from CUST.DAT? [y/N]"
e2e_expect_row 1 "  C00040  Last00020, First  Company 40"
e2e_type "n"
e2e_keys Enter
e2e_wait_exit 1
e2e_wait_for "nothing deleted"
e2e_desk yes
e2e_start ruvbase-tool delete CUST.DAT C00040 C00041
e2e_wait_for "[y/N]"
e2e_type "y"
e2e_keys Enter
e2e_wait_exit 0
e2e_wait_for "deleted 2"
"$tool" export CUST.DAT now.csv > /dev/null
grep -Ev '^(DUP1|C000(10|11|20|21|22|23|24|40|41)),' before.csv | cmp -s - now.csv ||
  e2e_fail "on the terminal: $(diff before.csv now.csv)"

# A kill: after 0, 1, 40 and 150 of 300 customers said to be gone.
sanitizer_order="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
e2e_make_customers 300 KILL
mkdir seed && mv KILL.* seed/
seq -f "C%05g" 1 300 > all_codes.txt
for said in 0 1 40 150; do
  rm -f KILL.* && cp seed/KILL.* .
  : > said.txt
  env LD_PRELOAD="$RUVBASE_BIN/libruv_slow_io.so" RUVBASE_SLOW_IO_US=2000 "$sanitizer_order" \
    "$tool" delete KILL.DAT --codes-from all_codes.txt --yes > said.txt 2> err.txt &
  pid=$!
  end=$((SECONDS + E2E_TIMEOUT))
  until [ "$(grep -c '^deleted C' said.txt || true)" -ge "$said" ]; do
    [ $SECONDS -lt $end ] || e2e_fail "kill after $said: the delete said too little: $(cat err.txt)"
    kill -0 "$pid" 2>/dev/null || e2e_fail "kill after $said: the delete ended first"
    sleep 0.01
  done
  kill -KILL "$pid" 2>/dev/null || e2e_fail "kill after $said: the delete ended first"
  wait "$pid" 2>/dev/null || true
  # A killed run leaves its indexes unclosed: the rebuild makes them anew.
  "$tool" rebuild KILL.DAT > /dev/null 2>&1 || e2e_fail "kill after $said: rebuild"
  "$tool" check KILL.DAT > check.txt || e2e_fail "kill after $said: $(cat check.txt)"
  "$tool" export KILL.DAT - | tail -n +2 | cut -d, -f1 > left.txt
  { grep '^deleted C' said.txt || true; } | cut -d' ' -f2 > gone.txt
  acked=$(wc -l < gone.txt)
  [ "$acked" -ge "$said" ] || e2e_fail "kill after $said: $acked said"
  # Nothing said to be gone is there; every customer not reached is.
  if [ -s gone.txt ] && grep -qxFf gone.txt left.txt; then
    e2e_fail "kill after $said: deleted ones back: $(grep -xFf gone.txt left.txt | head -3)"
  fi
  expected=$(tail -n +$((acked + 2)) all_codes.txt)
  missing=$(comm -23 <(echo "$expected") left.txt)
  [ -z "$missing" ] || e2e_fail "kill after $said: lost $(echo "$missing" | head -3)"
  count=$(wc -l < left.txt)
  [ "$count" -eq $((300 - acked)) ] || [ "$count" -eq $((299 - acked)) ] ||
    e2e_fail "kill after $said: $count left after $acked said"
done
e2e_pass
