#!/usr/bin/env bash
# The NU-FORMS export onto what is no regular file, in a real terminal: a
# character device (made with mknod, so only as root) is written in place
# and is still that device afterwards; a FIFO without a reader gives the
# not-ready box ("Check device PIPE") after the 10-second wait (run fast by
# the clock shim), R there exports once a reader has come, A gives the
# "Error Creating File:" panel; a reader that stops reading gives the box
# again mid-way, and A ends the export early; a socket is refused with
# "Error Creating File:". The FIFO and the socket stay what they were.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

e2e_make_customers 3000
not_ready="Printer is not ready.  Check device PIPE"
fifo=$(e2e_file PIPE.NUF)
mkfifo "$fifo"

E2E_ENV="$(e2e_fast_clock_env 25)"
e2e_start ruvbase
e2e_open_shown RUV-SAMP

# export_to NAME: from the MAIN menu, the export by code to C:\NAME.NUF, an
# existing file replaced (Enter on the prompt).
export_to() {
  e2e_type "l"
  e2e_wait_for "List OUTPUT Selection Menu"
  e2e_type "f"
  e2e_wait_for "List SORT Selection Menu"
  e2e_type "c"
  e2e_wait_for "NU-FORMS File Entry Panel"
  e2e_keys Home F6
  e2e_type "$1"
  e2e_keys F10
  e2e_wait_for "Selected File Already Exists"
  e2e_keys Enter
}
# back_to_main: from the List SORT menu to the MAIN menu.
back_to_main() {
  e2e_wait_for "List SORT Selection Menu"
  e2e_keys F9
  e2e_wait_for "MAIN Selection Menu"
}
is_fifo() { [ -p "$fifo" ] || e2e_fail "PIPE.NUF is no FIFO any more"; }

if [ "$(id -u)" = 0 ]; then
  mknod "$(e2e_file DEV.NUF)" c 1 3
  export_to dev
  e2e_wait_for "Successfully Created"
  e2e_keys Enter
  back_to_main
  [ -c "$(e2e_file DEV.NUF)" ] || e2e_fail "DEV.NUF is no character device any more"
  [ "$(stat -c %t,%T "$(e2e_file DEV.NUF)")" = 1,3 ] || e2e_fail "DEV.NUF is another device"
else
  echo "not root: the device node part is skipped"
fi

# No reader: the box after the wait; A, then the creation error panel.
export_to pipe
e2e_wait_for "$not_ready"
e2e_type "a"
e2e_wait_for "Error Creating File:"
e2e_expect_row 12 "C:\\PIPE.NUF"
e2e_keys Escape
back_to_main
is_fifo

# No reader, then one comes: R exports everything to it.
export_to pipe
e2e_wait_for "$not_ready"
cat "$fifo" > "$(e2e_file got.txt)" &
reader=$!
e2e_type "r"
e2e_wait_for "Successfully Created"
wait $reader
lines=$(wc -l < "$(e2e_file got.txt)")
[ "$lines" -eq 36000 ] || e2e_fail "the reader got $lines lines, not 36000"
head -c 8 "$(e2e_file got.txt)" | cmp -s - <(printf 'C00001\r\n') || e2e_fail "the reader got: $(head -n 2 "$(e2e_file got.txt)" | cat -A)"
e2e_keys Enter
back_to_main
is_fifo

# A reader that takes nothing after the open: the box mid-way, A ends the
# export early, without a message.
sleep 1037 < "$fifo" &
holder=$!
export_to pipe
e2e_wait_for "$not_ready"
e2e_type "a"
e2e_wait_gone "$not_ready"
back_to_main
kill $holder
wait $holder 2>/dev/null || true
is_fifo

# A socket: refused, nothing written.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$(e2e_file SOCK.NUF)"
export_to sock
e2e_wait_for "Error Creating File:"
e2e_keys Escape
back_to_main
[ -S "$(e2e_file SOCK.NUF)" ] || e2e_fail "SOCK.NUF is no socket any more"

e2e_keys Escape
e2e_wait_exit 0
e2e_pass
