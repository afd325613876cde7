# ruvbase-tool import of the contact files of other programs, from a shell:
# a phone's vCards stored with CR CR LF line ends, Thunderbird's CSV export
# (a separator at every row's end), an Outlook-style file of one Name and
# addresses in one field, an LDIF address book; each read back with export.
# Then a .vcf of no card is refused, and the data base goes out as LDIF and
# comes back whole.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
fixtures="$RUVBASE_SRC/tool/tests/fixtures/contacts"
cd "$E2E_DIR"

# run ARGS...: the tool (e2e_run).
run() { e2e_run "$tool" "$@"; }

# imported FILE DB LINE...: imports the fixture into DB (exit 0) and checks
# that the export (its CR LF as LF) holds each customer LINE and no other.
imported() {
  local file=$1 db=$2
  shift 2
  run import "$db" "$fixtures/$file"
  [ "$code" = 0 ] || e2e_fail "$file: exit $code: $(cat out.txt err.txt)"
  cp out.txt "$db.summary"
  "$tool" export "$db" - | tr -d '\r' > "$db.csv"
  for line in "$@"; do
    grep -qxF -- "$line" "$db.csv" || e2e_fail "$file: no $line in $(cat "$db.csv")"
  done
  [ "$(($(wc -l < "$db.csv") - 1))" = "$#" ] || e2e_fail "$file: $(cat "$db.csv")"
}

imported iphone.vcf PHONE.DAT \
  'APPL001,,Appleseed,Johnny,Orchard Supply,1 Infinite Loop,"Cupertino, CA",95014,+1 (408) 555-0123,+14085550111,,N'
grep -q "^read 2, added 1, updated 0, already there 0, empty 1," PHONE.DAT.summary ||
  e2e_fail "iphone.vcf said $(cat PHONE.DAT.summary)"

imported thunderbird.csv BIRD.DAT \
  'ACME001,,,,Acme Widgets,,Springfield,,555 0142,,,N' \
  'HOPP001,,Hopper,Grace,US Navy,"1 Navy Way, Building 2","Washington, DC",20350,+1 703 555 0100,+1 703 555 0199,Met in 1952,N' \
  'LOVE001,,Lovelace,Ada,,12 St James Square,London,SW1Y 4JH,+44 7700 900123,,,N'
grep -qx "ruvbase-tool: the header is the contacts export of thunderbird (--preset thunderbird); 20 other columns ignored" err.txt ||
  e2e_fail "thunderbird.csv: $(cat err.txt)"

imported outlook_name.csv NAME.DAT \
  'KOWA001,,Kowalski,Lena,,ul. Prosta 1,Warszawa,00-950,,,,N' \
  'OKAF001,,Okafor,Chidi,Okafor Imports,"Suite 5, Marina House, 22 Marina Road","Lagos, LA",101001,+234 1 555 0100,,Prefers e-mail,N' \
  "ONEI001,,O'Neill,Brian,,\"4 Quay Road, Flat 2\",\"Cork, CO\",12345,,021 555 0101,,N"

imported addressbook.ldif BOOK.DAT \
  'HOPP001,,Hopper,Grace,US Navy,1 Navy Way,"Washington, DC",20350,+1 703 555 0100,+1 703 555 0199,"Met in 1952, at the Eckert-Mauchly company",N' \
  'LOVE001,,Lovelace,Ada,,,,,,,,N' \
  'MULL001,,Müller,Jörg,,Hauptstraße 1,Köln,50667,,0221 123456,Two lines of a note,N'
[ "$(cat BOOK.DAT.summary)" = "read 4, added 3, updated 0, already there 0, empty 1, refused 0, cut 0, transliterated 0, codes made 3
not kept: country 1, e-mail 2" ] || e2e_fail "addressbook.ldif said $(cat BOOK.DAT.summary)"

# The same address book from a pipe: LDIF by its content.
set +e
"$tool" import PIPE.DAT - < "$fixtures/addressbook.ldif" > out.txt 2> err.txt
code=$?
set -e
[ "$code" = 0 ] || e2e_fail "LDIF from a pipe: $code $(cat err.txt)"
"$tool" export PIPE.DAT - | tr -d '\r' | cmp -s - BOOK.DAT.csv || e2e_fail "LDIF from a pipe gave other customers"

# A .vcf file without a card: exit 2, no data base.
printf 'Name,Phone\r\nAda,555\r\n' > cards.vcf
run import EMPTY.DAT cards.vcf
[ "$code" = 2 ] || e2e_fail "a .vcf of no card: exit $code"
grep -qx "ruvbase-tool: cards.vcf: no card (BEGIN:VCARD ... END:VCARD) in the file" err.txt ||
  e2e_fail "a .vcf of no card: $(cat err.txt)"
[ ! -e EMPTY.DAT ] || e2e_fail "a .vcf of no card made a data base"

# Out as LDIF (by the name, and by --format) and back: the same customers.
run export BIRD.DAT birds.ldif
[ "$code" = 0 ] || e2e_fail "export to .ldif: $code $(cat err.txt)"
head -1 birds.ldif | grep -qx "version: 1" || e2e_fail "birds.ldif: $(head -3 birds.ldif)"
"$tool" export BIRD.DAT --format ldif - | cmp -s - birds.ldif || e2e_fail "--format ldif wrote another text"
run import BACK.DAT birds.ldif
[ "$code" = 0 ] || e2e_fail "import of birds.ldif: $code $(cat err.txt)"
"$tool" export BACK.DAT - | tr -d '\r' | cmp -s - BIRD.DAT.csv || e2e_fail "the LDIF came back other: $("$tool" export BACK.DAT -)"
run export BIRD.DAT out.ldif --format vcard
[ "$code" = 2 ] || e2e_fail "out.ldif as vCard: exit $code"
grep -q "out.ldif: the name says LDIF, the options say vCard" err.txt || e2e_fail "out.ldif as vCard: $(cat err.txt)"
