#!/usr/bin/env bash
# No command of ruvbase-tool blocks on, or changes anything beside, a data
# base file that is a FIFO: with a FIFO in place of each of the four files
# in turn, import, export, check and rebuild each exit 2 at once with the
# reason, and the other three files stay as they were. (A command that
# blocked would end in the harness's timeout.) The import's own input may
# still be a pipe. ruvbase refuses the data base the same way, with its box,
# before it opens any of the files.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

tool=$(e2e_program ruvbase-tool)
db="$E2E_DIR/CUST.DAT"
printf 'CustCode,LastName\r\nK1,Kowalski\r\nK2,Nowak\r\n' | "$tool" import "$db" - > /dev/null
mkdir "$E2E_DIR/sound"
cp "$E2E_DIR"/CUST.* "$E2E_DIR/sound/"
printf 'CustCode,LastName\r\nK3,Lis\r\n' > "$E2E_DIR/in.csv"

for ext in DAT IXC IXN IXZ; do
  for command in import export check rebuild; do
    rm -f "$E2E_DIR"/CUST.*
    cp "$E2E_DIR"/sound/CUST.* "$E2E_DIR/"
    rm "$E2E_DIR/CUST.$ext"
    mkfifo "$E2E_DIR/CUST.$ext"
    case $command in
      import) args=(import "$db" "$E2E_DIR/in.csv") ;;
      export) args=(export "$db" "$E2E_DIR/out.csv") ;;
      *) args=("$command" "$db") ;;
    esac
    set +e
    "$tool" "${args[@]}" > "$E2E_DIR/out.txt" 2>&1 < /dev/null
    status=$?
    set -e
    [ $status -eq 2 ] || e2e_fail "$command with a FIFO .$ext: exit $status: $(cat "$E2E_DIR/out.txt")"
    grep -qxF "ruvbase-tool: $E2E_DIR/CUST.$ext: a FIFO, not a regular file; nothing was opened or changed" \
      "$E2E_DIR/out.txt" || e2e_fail "$command with a FIFO .$ext: $(cat "$E2E_DIR/out.txt")"
    [ -p "$E2E_DIR/CUST.$ext" ] || e2e_fail "$command replaced the FIFO .$ext"
    for other in DAT IXC IXN IXZ; do
      [ $other = $ext ] && continue
      cmp -s "$E2E_DIR/CUST.$other" "$E2E_DIR/sound/CUST.$other" ||
        e2e_fail "$command with a FIFO .$ext changed .$other"
    done
    [ ! -e "$E2E_DIR/out.csv" ] || e2e_fail "$command left an output file"
  done
done

# The input of an import through a pipe (a process substitution).
rm -f "$E2E_DIR"/CUST.*
cp "$E2E_DIR"/sound/CUST.* "$E2E_DIR/"
"$tool" import "$db" <(printf 'CustCode,LastName\r\nK4,Wolf\r\n') > "$E2E_DIR/out.txt"
grep -qx "read 1, added 1, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 0" "$E2E_DIR/out.txt" || e2e_fail "import from a pipe: $(cat "$E2E_DIR/out.txt")"

# ruvbase with a FIFO index: the box, nothing opened, the FIFO stays.
rm -f "$E2E_DIR"/CUST.*
cp "$E2E_DIR"/sound/CUST.* "$E2E_DIR/"
rm "$E2E_DIR/CUST.IXN"
mkfifo "$E2E_DIR/CUST.IXN"
e2e_start ruvbase
e2e_wait_for "DATA BASE Entry Panel"
e2e_keys Home F6
e2e_type "cust"
e2e_keys F10
e2e_wait_for "*** File: C:\\CUST.IXN Cannot Be Opened ***"
e2e_wait_for "Nothing Was Created Or Changed"
e2e_type "x"
e2e_wait_for "** Warning ** No Data Base Open"
e2e_keys Escape
e2e_wait_exit 0
[ -p "$E2E_DIR/CUST.IXN" ] || e2e_fail "ruvbase replaced the FIFO"
cmp -s "$E2E_DIR/CUST.IXC" "$E2E_DIR/sound/CUST.IXC" || e2e_fail "ruvbase changed .IXC"
e2e_pass
