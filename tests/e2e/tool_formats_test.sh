# ruvbase-tool with the files people have, from a shell: the contact
# exports of Google and Outlook, a semicolon Windows-1252 spreadsheet, a
# vCard file; a dry run that changes no byte; the exports read back by
# real tools (the sqlite3 shell, jq) and a vCard round trip; every option
# error of import and export.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
fixtures="$RUVBASE_SRC/tool/tests/fixtures/contacts"
cd "$E2E_DIR"

"$tool" import -c generate CUST.DAT "$fixtures/google.csv" > out.txt 2> err.txt ||
  e2e_fail "google import: $(cat out.txt err.txt)"
[ "$(cat out.txt)" = "read 3, added 3, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 5, codes made 3
not kept: country 2, e-mail 1, phone 1" ] ||
  e2e_fail "google import said $(cat out.txt)"
grep -qx "ruvbase-tool: the header is the contacts export of google (--preset google); 19 other columns ignored" err.txt ||
  e2e_fail "no preset line, or the country columns not counted: $(cat err.txt)"
"$tool" import -q -c generate -e windows-1252 CUST.DAT "$fixtures/outlook.csv" 2> err.txt ||
  e2e_fail "outlook import: $(cat err.txt)"
"$tool" import -q -c generate --encoding=windows-1252 CUST.DAT "$fixtures/semicolon.csv" 2> err.txt ||
  e2e_fail "semicolon import: $(cat err.txt)"
grep -qx "ruvbase-tool: columns ignored: Email" err.txt || e2e_fail "semicolon: $(cat err.txt)"
"$tool" import -q -c generate CUST.DAT "$fixtures/contacts.vcf" 2> err.txt ||
  e2e_fail "vcard import: $(cat err.txt)"

# A dry run changes no byte of the data base and makes no file.
sums() { sha1sum CUST.* | sort; }
before=$(sums)
listing=$(ls)
"$tool" import -n -u CUST.DAT "$fixtures/google.csv" > out.txt 2>&1 ||
  e2e_fail "the dry run did not find the customers: $(cat out.txt)"
grep -q "^dry run, nothing changed: read 3, added 0, updated 3, already there 0, empty 0, refused 0" out.txt ||
  e2e_fail "dry run said $(cat out.txt)"
"$tool" import --dry-run NEW.DAT "$fixtures/cp437.csv" -e cp437 > out.txt ||
  e2e_fail "dry run of a new data base"
[ "$(sums)" = "$before" ] && [ "$(ls)" = "$listing" ] || e2e_fail "the dry run changed files"

# SQLite: counts, one customer by code, the three indexes.
"$tool" export CUST.DAT cust.db --format sqlite > out.txt || e2e_fail "sqlite export"
[ "$(cat out.txt)" = "exported 14" ] || e2e_fail "sqlite export said $(cat out.txt)"
[ "$(sqlite3 cust.db 'SELECT count(*) FROM customers')" = 14 ] || e2e_fail "sqlite count"
[ "$(sqlite3 cust.db "SELECT LastName, CityState, BusPhone FROM customers WHERE CustCode = 'MULL001'")" = "Müller|Köln, NRW|0221 123456" ] ||
  e2e_fail "sqlite MULL001: $(sqlite3 cust.db "SELECT * FROM customers WHERE CustCode = 'MULL001'")"
[ "$(sqlite3 cust.db "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name" | tr '\n' ' ')" = "customers_code customers_name customers_zip " ] ||
  e2e_fail "sqlite indexes"
[ "$(sqlite3 cust.db "SELECT CustCode FROM customers WHERE Zip LIKE '1%' ORDER BY Zip" | tr '\n' ' ')" = "ROSS001 ZAK001 " ] ||
  e2e_fail "sqlite zip query"
# Exporting again replaces the file whole; a reader of the old one is safe.
sqlite3 cust.db 'CREATE TABLE extra (x)'
"$tool" export -q CUST.DAT cust.db -f sqlite || e2e_fail "second sqlite export"
[ -z "$(sqlite3 cust.db "SELECT name FROM sqlite_master WHERE name = 'extra'")" ] ||
  e2e_fail "the second export did not replace the data base"
[ -z "$(ls -A | grep '^\.')" ] || e2e_fail "temporary files left: $(ls -A)"

# JSON for scripts.
"$tool" export CUST.DAT - --format json --order name > cust.json
[ "$(jq length cust.json)" = 14 ] || e2e_fail "json length"
[ "$(jq -r '.[] | select(.CustCode == "ROSS001") | .Comments' cust.json)" = "Prefers calls in the morning, never on Friday; tha" ] ||
  e2e_fail "json ROSS001"
[ "$(jq -r '.[0].LastName' cust.json)" = "" ] || e2e_fail "json name order: $(jq -r '.[0]' cust.json)"

# vCard round trip: export, import into a new data base, the same CSV.
"$tool" export -q CUST.DAT cust.vcf --format vcard
grep -c "^BEGIN:VCARD" cust.vcf | grep -qx 14 || e2e_fail "vcard count"
"$tool" import -q BACK.DAT cust.vcf || e2e_fail "vcard import back"
"$tool" export CUST.DAT - > a.csv
"$tool" export BACK.DAT - > b.csv
cmp a.csv b.csv || e2e_fail "the vCard round trip lost something: $(diff a.csv b.csv)"

# Option errors: exit 2, nothing made.
expect_bad() {
  local want=$1; shift
  set +e; "$tool" "$@" > out.txt 2> err.txt; local code=$?; set -e
  [ "$code" = 2 ] || e2e_fail "$* gave $code"
  grep -qF -- "$want" err.txt || e2e_fail "$*: $(cat err.txt)"
}
expect_bad "--encoding takes utf-8, windows-1252, latin-1, cp437, utf-16le or utf-16be, not ebcdic" import X.DAT in.csv --encoding ebcdic
expect_bad "--delimiter takes one character or tab" import X.DAT in.csv -d ';;'
expect_bad "--preset takes google, outlook or thunderbird, not yahoo" import X.DAT in.csv --preset yahoo
expect_bad "--codes takes generate or refuse, not keep" import X.DAT in.csv --codes keep
expect_bad "--map: \"Email\" is not a field of the record" import X.DAT in.csv --map Email=Mail
expect_bad "--format takes csv, json, vcard, ldif or sqlite, not xml" export CUST.DAT out --format xml
expect_bad "an SQLite data base is a file, not -" export CUST.DAT - --format sqlite
expect_bad "the option '--map' needs a value" import X.DAT in.csv --map
printf 'Kunde;Ort\r\nA;B\r\n' > in.csv
expect_bad "in.csv: no column of the header is a field of the record" import X.DAT in.csv
expect_bad "in.csv: --map: the header has no column \"Nummer\"" import X.DAT in.csv -m CustCode=Nummer
"$tool" import -q X.DAT in.csv -m CustCode=Kunde,CityState=Ort || e2e_fail "--map import"
[ "$("$tool" export X.DAT - | sed -n 2p)" = $'A,,,,,,B,,,,,N\r' ] || e2e_fail "--map result"

# A note of several lines, as contact programs keep them, is one line of
# Comments; the rows of empty fields a spreadsheet leaves below its data
# are no customers.
printf 'First Name,Last Name,Home Phone,Notes\r\nAnn,Lee,,"Call first.\r\nNo Fridays."\r\n,,,\r\n,,,\r\n' > notes.csv
"$tool" import -c generate NOTES.DAT notes.csv > out.txt 2> err.txt || e2e_fail "notes import: $(cat err.txt)"
[ "$(cat out.txt)" = "read 1, added 1, updated 0, already there 0, empty 0, refused 0, cut 0, transliterated 0, codes made 1" ] || e2e_fail "notes import said $(cat out.txt)"
[ "$("$tool" export NOTES.DAT - | sed -n 2p)" = $'LEE001,,Lee,Ann,,,,,,,Call first. No Fridays.,N\r' ] ||
  e2e_fail "notes: $("$tool" export NOTES.DAT -)"
e2e_pass
