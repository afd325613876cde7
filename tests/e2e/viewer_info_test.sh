# ruvinfo and ruvbdoc2: the announcement starts in its own colours, F1 and
# Alt+3 reach their anchors, F10 the first page; the second part of the
# manual starts with its title.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

doc="$RUVBASE_SRC/documents/ruvinfo.txt"
anchor_line() { grep -n "^~#$1" "$doc" | cut -d: -f1; }

e2e_start_held ruvinfo
e2e_wait_for "N E W S   F R O M   T H E   M A K E R S"
e2e_wait_for "Row=0001,Col=001"
# The text area is cleared in the starting colour, white on blue: the
# background turns blue where the title row ends.
e2e_screen -e | sed -n 2p | grep -qF $'\e[44m' || e2e_fail "row 2 is not on blue"
e2e_screen -e | sed -n 4p | grep -qF $'\e[93m' || e2e_fail "row 4 is not yellow"

e2e_keys F1
e2e_wait_for "$(printf 'Row=%04d,Col=001' "$(anchor_line 1)")"
e2e_expect_row 2 "N U - F O R M S"
e2e_keys M-3
e2e_wait_for "$(printf 'Row=%04d,Col=001' "$(anchor_line 3)")"
e2e_expect_row 2 "R U V - S T O C K"
e2e_keys F10
e2e_wait_for "$(printf 'Row=%04d,Col=001' "$(anchor_line 0)")"
e2e_keys Escape
e2e_wait_for "EXIT="
e2e_expect_row 24 "EXIT=0"

e2e_tmux kill-server >/dev/null 2>&1 || true
e2e_start_held ruvbdoc2
e2e_wait_for "RUV-BASE User's Manual, Part 2"
e2e_wait_for "Contents of Part 2"
# End shows the last 23 lines: the last line of the text on row 24.
last=$(tail -n 1 "$RUVBASE_SRC/documents/ruvbdoc2.txt" | tr -d '\r' | sed 's/ *$//')
e2e_keys End
e2e_wait_for "$(printf 'Row=%04d' $(($(wc -l < "$RUVBASE_SRC/documents/ruvbdoc2.txt") - 22)))"
e2e_expect_row 24 "$last"
e2e_keys Escape
e2e_wait_for "EXIT="
e2e_expect_row 24 "EXIT=0"
e2e_pass
