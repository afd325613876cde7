# A run of ruvbase-tool killed with SIGKILL at any moment leaves its folder
# as it was: labels, list and export leave no file beside the old output
# or the complete new one; an import into an existing data base leaves no
# file beside its four; an import that makes the data base leaves it not
# there or there whole (its work folder, hidden and locked, is removed by
# the next run). On a file system without nameless files (the shim
# tests/tools/no_tmpfile.cpp) a killed run can leave only its hidden work
# file, which the next run removes, while the work file of a run that is
# still alive stays. The record transfers are slowed (tests/tools/slow_io.cpp)
# so that the kills, at several moments, meet the runs at work.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
export SOURCE_DATE_EPOCH=0
mkdir seed
(cd seed && E2E_DIR=$PWD e2e_make_customers 1500 CUST)
awk 'BEGIN { print "CustCode,LastName,Zip"; for (i = 1; i <= 1500; i++) printf "N%05d,Name%d,%05d\n", i, i, i }' > seed/more.csv
sanitizer_order="ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
slow="$RUVBASE_BIN/libruv_slow_io.so"
no_tmpfile="$RUVBASE_BIN/libruv_no_tmpfile.so"
marked='^\..*\.ruvbase-[0-9A-Za-z]{6}$'

commands=(
  "labels CUST.DAT --sheet L7160 -o out.pdf|out.pdf"
  "list CUST.DAT -o out.pdf|out.pdf"
  "export CUST.DAT out.csv|out.csv"
  "export CUST.DAT out.db --format sqlite|out.db"
  "import NEW.DAT more.csv|NEW.DAT"
  "import CUST.DAT more.csv|"
)

# same_output A B: the two outputs are the same. The list's header names
# the minute it was made, so two lists are the same when their text is,
# that minute left out (a list cut short has no text to read).
same_output() {
  cmp -s "$1" "$2" && return 0
  case $1 in
    *.pdf)
      local a b
      a=$(pdftotext -layout "$1" - 2>/dev/null) || return 1
      b=$(pdftotext -layout "$2" - 2>/dev/null) || return 1
      [ "$(sed -E 's/ as of .* by / as of - by /' <<<"$a")" = \
        "$(sed -E 's/ as of .* by / as of - by /' <<<"$b")" ]
      ;;
    *) return 1 ;;
  esac
}

# visible DIR: the entries of the folder without the hidden work of a run.
visible() { ls -A "$1" | grep -vE "$marked" || true; }
marked_in() { ls -A "$1" | grep -E "$marked" || true; }

# in_folder DIR PRELOAD ARGS...: the command run in DIR, preloads as given.
in_folder() {
  local dir=$1 preload=$2
  shift 2
  (cd "$dir" && env LD_PRELOAD="$preload" RUVBASE_SLOW_IO_US=40 "$sanitizer_order" \
    "$tool" "$@" > /dev/null 2>&1)
}

for entry in "${commands[@]}"; do
  read -ra args <<<"${entry%|*}"
  output=${entry#*|}
  rm -rf ref
  cp -r seed ref
  in_folder ref "" "${args[@]}" || e2e_fail "${args[*]}: the undisturbed run failed"
  after=$(visible ref)
  for preload in "$slow" "$slow:$no_tmpfile"; do
    for delay in 0 0.02 0.1 0.3 0.6; do
      rm -rf run
      cp -r seed run
      before=$(visible run)
      (cd run && exec env LD_PRELOAD="$preload" RUVBASE_SLOW_IO_US=40 "$sanitizer_order" \
        "$tool" "${args[@]}" > /dev/null 2>&1) &
      pid=$!
      sleep "$delay"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      what="${args[*]} killed after ${delay}s (LD_PRELOAD=$preload)"
      now=$(visible run)
      case $output in
        NEW.DAT)
          # Not there, or there whole. The data file is put in place last,
          # so a kill among the renames can leave indexes without it: no
          # data base, and the next import makes it whole over them.
          if [ ! -e run/NEW.DAT ]; then
            left=$(comm -13 <(echo "$before") <(echo "$now") | tr '\n' ' ')
            case "$left" in
              "" | "NEW.IXC " | "NEW.IXC NEW.IXN " | "NEW.IXC NEW.IXN NEW.IXZ ") ;;
              *) e2e_fail "$what: left $left" ;;
            esac
            if [ -n "$left" ]; then
              in_folder run "" "${args[@]}" || e2e_fail "$what: the next import failed"
              [ "$(visible run)" = "$after" ] || e2e_fail "$what: $(visible run)"
              "$tool" export run/NEW.DAT - | cmp -s - <("$tool" export ref/NEW.DAT -) ||
                e2e_fail "$what: the next import did not make it whole"
            fi
          elif [ "$now" != "$before" ]; then
            [ "$now" = "$after" ] || e2e_fail "$what: $now"
            "$tool" export run/NEW.DAT - | cmp -s - <("$tool" export ref/NEW.DAT -) ||
              e2e_fail "$what: the new data base is not whole"
          fi
          ;;
        "")
          [ "$now" = "$before" ] || e2e_fail "$what: $now"
          [ -z "$(marked_in run)" ] || e2e_fail "$what: $(marked_in run)"
          ;;
        *)
          if [ "$now" != "$before" ]; then
            [ "$now" = "$after" ] || e2e_fail "$what: $now"
            same_output "run/$output" "ref/$output" || e2e_fail "$what: $output is not whole"
          fi
          ;;
      esac
      # Nameless work leaves nothing at all; a named one only its own file.
      leftover=$(marked_in run)
      if [ "$preload" = "$slow" ] && [ "$output" != NEW.DAT ]; then
        [ -z "$leftover" ] || e2e_fail "$what: left $leftover"
      fi
      if [ -n "$leftover" ]; then
        # (An import may find its customers there already: exit 1.)
        set +e
        in_folder run "" "${args[@]}"
        status=$?
        set -e
        [ $status -le 1 ] || e2e_fail "$what: the next run failed"
        [ -z "$(marked_in run)" ] || e2e_fail "$what: the next run left $(marked_in run)"
        [ "$(visible run)" = "$after" ] || e2e_fail "$what, then run again: $(visible run)"
      fi
    done
  done
done

# The work file of a live run (named: no nameless files) is not taken for
# a stale one by another run in the folder, which removes one a killed run
# left.
rm -rf run
cp -r seed run
for f in seed/CUST.*; do cp "$f" "run/OTHER.${f##*.}"; done
touch run/.stale.csv.ruvbase-AbC123
(cd run && exec env LD_PRELOAD="$slow:$no_tmpfile" RUVBASE_SLOW_IO_US=200 "$sanitizer_order" \
  "$tool" labels CUST.DAT --sheet L7160 -o out.pdf > /dev/null 2> live.err) &
live=$!
end=$((SECONDS + E2E_TIMEOUT))
until marked_in run | grep -q '^\.out\.pdf\.ruvbase-'; do
  [ $SECONDS -lt $end ] || e2e_fail "the live run made no work file: $(ls -A run)"
  kill -0 "$live" 2>/dev/null || e2e_fail "the live run ended first: $(cat run/live.err)"
  sleep 0.01
done
kill -0 "$live" 2>/dev/null || e2e_fail "the live run ended first"
in_folder run "" export OTHER.DAT other.csv || e2e_fail "the second run failed"
[ ! -e run/.stale.csv.ruvbase-AbC123 ] || e2e_fail "the stale work file stayed"
wait "$live" || e2e_fail "the live run lost its work file: $(cat run/live.err)"
SOURCE_DATE_EPOCH=0 "$tool" labels seed/CUST.DAT --sheet L7160 -o ref.pdf > /dev/null
cmp -s run/out.pdf ref.pdf || e2e_fail "the live run's document is not whole"
[ -z "$(marked_in run)" ] || e2e_fail "left: $(marked_in run)"
e2e_pass
