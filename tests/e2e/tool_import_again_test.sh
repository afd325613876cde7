# ruvbase-tool import from a shell, as a user refreshes the same contact
# exports month after month: the first import makes the codes and tells
# what it did not keep; the same file again adds nobody; the file with a
# change, with --update, changes that and keeps the codes; a Windows-1252
# file from a pipe is read as such and says so; a phone too long loses its
# blanks; an import that adds nobody leaves no data base.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
fixtures="$RUVBASE_SRC/tool/tests/fixtures/contacts"
cd "$E2E_DIR"

# import ARGS...: runs the import; its standard output in out.txt, its
# messages in err.txt, its exit status in $code.
import() {
  set +e
  "$tool" import "$@" > out.txt 2> err.txt
  code=$?
  set -e
}

import CONTACTS.DAT "$fixtures/google.csv"
[ "$code" = 0 ] || e2e_fail "first import: $code $(cat out.txt err.txt)"
[ "$(cat out.txt)" = "read 3, added 3, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 5, codes made 3
not kept: country 2, e-mail 1, phone 1" ] || e2e_fail "first import said $(cat out.txt)"
"$tool" export CONTACTS.DAT first.csv > /dev/null

import CONTACTS.DAT "$fixtures/google.csv"
[ "$code" = 0 ] || e2e_fail "second import: $code $(cat out.txt err.txt)"
sed -n 1p out.txt | grep -qx "read 3, added 0, updated 0, already there 3, empty 0, refused 0, cut 0, transliterated 0, codes made 0" ||
  e2e_fail "second import said $(cat out.txt)"
"$tool" export CONTACTS.DAT second.csv > /dev/null
cmp -s first.csv second.csv || e2e_fail "the second import changed customers: $(diff first.csv second.csv)"

# The next month's export: one note changed.
sed 's/Met at the fair/Met at the show/' "$fixtures/google.csv" > month2.csv
import --update CONTACTS.DAT month2.csv
[ "$code" = 0 ] || e2e_fail "update: $code $(cat out.txt err.txt)"
sed -n 1p out.txt | grep -q "^read 3, added 0, updated 3, already there 0," || e2e_fail "update said $(cat out.txt)"
"$tool" export CONTACTS.DAT third.csv > /dev/null
[ "$(sed 's/Met at the fair/Met at the show/' first.csv)" = "$(cat third.csv)" ] ||
  e2e_fail "the update changed more or less: $(diff first.csv third.csv)"
"$tool" check -q CONTACTS.DAT || e2e_fail "the data base is not sound"

# Windows-1252 from a pipe, no options.
set +e
cat "$fixtures/outlook.csv" | "$tool" import OUTLOOK.DAT - > out.txt 2> err.txt
code=$?
set -e
[ "$code" = 0 ] || e2e_fail "outlook from a pipe: $code $(cat err.txt)"
[ "$(sed -n 3p out.txt)" = "read as Windows-1252 (--encoding chooses)" ] || e2e_fail "outlook said $(cat out.txt)"
"$tool" export OUTLOOK.DAT - | grep -q "^MULL001,,Müller,René,Müller & Söhne," ||
  e2e_fail "outlook customers: $("$tool" export OUTLOOK.DAT -)"

# A phone too long loses its blanks and punctuation; still too long, the
# row is refused; a row of nobody is empty.
printf 'LastName,HomePhone\r\nDupont,+33 1 23 45 67 89\r\nLong,+33 (0)1 23 45 67 89 00 11\r\n,555-0100\r\n' > phones.csv
import PHONES.DAT phones.csv
[ "$code" = 1 ] || e2e_fail "phones: $code"
grep -qx "ruvbase-tool: row 3: refused: HomePhone does not fit in 15 characters, even without its blanks and punctuation" err.txt ||
  e2e_fail "phones: $(cat err.txt)"
grep -qx "read 3, added 1, updated 0, already there 0, empty 1, refused 1, cut 0, transliterated 0, codes made 1" out.txt ||
  e2e_fail "phones said $(cat out.txt)"
[ "$("$tool" export PHONES.DAT - | sed -n 2p)" = $'DUPO001,,Dupont,,,,,,,+33123456789,,N\r' ] ||
  e2e_fail "phone kept as $("$tool" export PHONES.DAT - | sed -n 2p)"

# --codes refuse: every row of a file without codes refused, and no data
# base of nobody; nor from a header nobody understands.
import --codes refuse NOBODY.DAT "$fixtures/google.csv"
[ "$code" = 1 ] && grep -qx "ruvbase-tool: row 2: refused: CustCode is missing" err.txt ||
  e2e_fail "--codes refuse: $code $(cat err.txt)"
printf 'Kunde;Telefon\r\nA;1\r\n' > strange.csv
import NOBODY.DAT strange.csv
[ "$code" = 2 ] || e2e_fail "strange header: $code"
[ -z "$(ls -A | grep -i nobody)" ] || e2e_fail "left behind: $(ls -A)"
# One that exists is never removed.
import --codes refuse CONTACTS.DAT "$fixtures/outlook.csv"
[ -f CONTACTS.DAT ] && [ -f CONTACTS.IXN ] || e2e_fail "the data base went: $(ls -A)"

"$tool" import --help | grep -q -- "--codes refuse" || e2e_fail "no --codes refuse in the help"
