# ruvbase-tool never replaces what is not a regular file: a character
# device made with mknod, given to labels -o, list -o and export in every
# format, is still that device afterwards; a FIFO is written in place (its
# reader gets the very bytes a file would hold); a FIFO that no program
# reads, or whose reader stops reading, ends the command with exit 2 once
# RUVBASE_DEVICE_WAIT has passed; a socket or a directory is refused before
# anything is written. Names that lead nowhere usable say why: a data base
# that is a link to a device or a link loop, an import from a directory.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
e2e_make_customers 3000 CUST
export SOURCE_DATE_EPOCH=0

# Each command of the table writes to the name given last.
writers=(
  "labels CUST.DAT --sheet L7160 -o"
  "list CUST.DAT -o"
  "export CUST.DAT --format csv"
  "export CUST.DAT --format json"
  "export CUST.DAT --format vcard"
  "export CUST.DAT --format sqlite"
)
run_writer() { # run_writer INDEX TARGET: the exit status in $status
  local words
  read -ra words <<<"${writers[$1]}"
  set +e
  "$tool" "${words[@]}" "$2" > out.txt 2> err.txt
  status=$?
  set -e
}
# Nothing but the data base, what the test made and what it names.
only_files() {
  local listing
  listing=$(ls -A | grep -vxE 'CUST\.(DAT|IXC|IXN|IXZ)|out\.txt|err\.txt|'"$1" || true)
  [ -z "$listing" ] || e2e_fail "left behind: $listing"
}

# A device: written, still the same device.
if [ "$(id -u)" = 0 ]; then
  mknod null c 1 3
  for i in "${!writers[@]}"; do
    run_writer "$i" null
    [ $status = 0 ] || e2e_fail "${writers[$i]} null: $(cat err.txt)"
    [ -c null ] && [ "$(stat -c %t:%T null)" = 1:3 ] ||
      e2e_fail "${writers[$i]} replaced the device: $(ls -l null)"
    only_files 'null'
  done
  rm null
else
  echo "note: not root, so no device node can be made; the device is not tried"
fi

# A FIFO with a reader gets what a file gets, in place.
mkfifo pipe
for i in "${!writers[@]}"; do
  run_writer "$i" file.out
  [ $status = 0 ] || e2e_fail "${writers[$i]} file.out: $(cat err.txt)"
  cat pipe > got.out &
  reader=$!
  run_writer "$i" pipe
  [ $status = 0 ] || e2e_fail "${writers[$i]} pipe: $(cat err.txt)"
  wait "$reader"
  cmp -s got.out file.out || e2e_fail "${writers[$i]}: the FIFO got other bytes"
  [ -p pipe ] || e2e_fail "${writers[$i]} replaced the FIFO"
  only_files 'pipe|file\.out|got\.out'
  rm got.out file.out
done

# No reader: exit 2 after the wait, nothing made beside it.
export RUVBASE_DEVICE_WAIT=0.3
for i in "${!writers[@]}"; do
  run_writer "$i" pipe
  [ $status = 2 ] || e2e_fail "${writers[$i]} without a reader: exit $status"
  grep -qxF "ruvbase-tool: cannot write pipe: it took nothing for 0.3 seconds" err.txt ||
    e2e_fail "${writers[$i]} without a reader: $(cat err.txt)"
  [ -p pipe ] || e2e_fail "${writers[$i]} replaced the FIFO"
  only_files 'pipe'
done

# A reader that opens the FIFO and never reads: the write stalls once the
# pipe is full, and the command ends with exit 2 all the same.
sleep 100000 < pipe &
reader=$!
run_writer 2 pipe
kill "$reader"
[ $status = 2 ] || e2e_fail "a stalled reader: exit $status"
grep -qxF "ruvbase-tool: cannot write pipe: it took nothing for 0.3 seconds" err.txt ||
  e2e_fail "a stalled reader: $(cat err.txt)"
# A reader that goes away: the broken pipe is a failed write, not a crash.
head -c 10 pipe > /dev/null &
reader=$!
run_writer 0 pipe
wait "$reader"
[ $status = 2 ] && grep -qxF "ruvbase-tool: cannot write pipe: Broken pipe" err.txt ||
  e2e_fail "a reader gone: exit $status: $(cat err.txt)"
unset RUVBASE_DEVICE_WAIT
rm pipe

# A socket and a directory are refused before anything is written.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock
mkdir folder
for target in sock folder; do
  for i in "${!writers[@]}"; do
    run_writer "$i" "$target"
    [ $status = 2 ] || e2e_fail "${writers[$i]} $target: exit $status"
    grep -qxF "ruvbase-tool: $target: not a regular file, device or FIFO; nothing written" err.txt ||
      e2e_fail "${writers[$i]} $target: $(cat err.txt)"
    [ ! -s out.txt ] || e2e_fail "${writers[$i]} $target said $(cat out.txt)"
    [ -S sock ] && [ -z "$(ls -A folder)" ] || e2e_fail "${writers[$i]} $target: $(ls -lA . folder)"
    only_files 'sock|folder'
  done
done
rm -r sock folder

# Messages that name the cause (exit 2 each).
expect_failure() { # expect_failure MESSAGE COMMAND...
  local want=$1
  shift
  set +e
  "$tool" "$@" > out.txt 2> err.txt
  local status=$?
  set -e
  [ $status = 2 ] && grep -qxF "ruvbase-tool: $want" err.txt ||
    e2e_fail "$*: exit $status: $(cat err.txt)"
}
printf 'CustCode,LastName\r\nK1,Kowalski\r\n' > in.csv
ln -s /dev/zero ZERO.DAT
ln -s LOOPB.DAT LOOPA.DAT
ln -s LOOPA.DAT LOOPB.DAT
for command in "import %s in.csv" "export %s out.csv" "check %s" "rebuild %s" \
               "labels %s --sheet L7160 -o out.pdf" "list %s -o out.pdf"; do
  # shellcheck disable=SC2059
  read -ra zero <<<"$(printf "$command" ZERO.DAT)"
  expect_failure "$E2E_DIR/ZERO.DAT: a device, not a regular file; nothing was opened or changed" "${zero[@]}"
  # shellcheck disable=SC2059
  read -ra loop <<<"$(printf "$command" LOOPA.DAT)"
  expect_failure "$E2E_DIR/LOOPA.DAT: too many levels of symbolic links; nothing was opened or changed" "${loop[@]}"
done
[ -L ZERO.DAT ] && [ -L LOOPA.DAT ] && [ ! -e out.csv ] && [ ! -e out.pdf ] ||
  e2e_fail "a refused command changed something: $(ls -lA)"
mkdir folder
expect_failure "folder: a directory, not a file" import NEW.DAT folder
expect_failure "LOOPA.DAT: too many levels of symbolic links" import NEW.DAT LOOPA.DAT
expect_failure "LOOPA.DAT: too many levels of symbolic links; nothing written" export CUST.DAT LOOPA.DAT
[ ! -e NEW.DAT ] || e2e_fail "an import that could not read its file made the data base"
e2e_pass
