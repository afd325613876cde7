# ruvbase-tool's outputs as a user names them, from a shell: the format
# follows the output's extension (export, labels, list) unless an option
# names it, and a name that says another format than the options is
# refused with nothing written; each output is read back with a real tool
# (sqlite3, jq, pdfinfo, file). --from and --to in name order agree with a
# plain filter of the name-order export; a range that selects nobody exits
# 1 with no document; sheets shows the margins and pitch.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"

cat > in.csv <<'CSV'
CustCode,LastName,FirstName,Zip
A1,Ames,Al,10001
B1,Baker,Bea,20002
C0,C,Solo,30003
C1,Calloway,Cy,30004
C2,Carrow,Cat,30005
C3,cole,ann,30006
D1,Dunn,Di,40007
S1,Smith,Ann,50008
S2,Smith,Bob,50009
S3,Smithers,Bo,50010
S4,Smithfield-Longername,Xa,50011
N1,,Nameless,60012
CSV
"$tool" import -q CUST.DAT in.csv 2> /dev/null || e2e_fail "import"

# What each file holds, by a real reader of its format.
kind() {
  case $(file -b "$1") in
    "SQLite 3"*) echo sqlite ;;
    PDF*) echo pdf ;;
    PostScript*) echo ps ;;
    "PNG image"*) echo png ;;
    *)
      if jq -e 'type == "array"' "$1" > /dev/null 2>&1; then echo json
      elif head -1 "$1" | grep -q '^BEGIN:VCARD'; then echo vcard
      elif head -1 "$1" | grep -q '^CustCode,Date,'; then echo csv
      else echo unknown; fi ;;
  esac
}

# command | output name | options | what is written ("-" for a refusal)
while IFS='|' read -r command name options want; do
  [ -n "$command" ] || continue
  rm -f "$name"
  args="-o $name"
  [ "$command" = export-positional ] && { command=export; args=$name; }
  case $command in
    export) run="$tool export CUST.DAT $args $options" ;;
    labels) run="$tool labels CUST.DAT --sheet L7160 $args $options" ;;
    list) run="$tool list CUST.DAT $args $options" ;;
  esac
  status=0
  $run > out.txt 2> err.txt || status=$?
  if [ "$want" = - ]; then
    [ "$status" = 2 ] || e2e_fail "$run: exit $status, not 2"
    grep -q "^ruvbase-tool $command: $name: the name says .*, the options say " err.txt ||
      e2e_fail "$run: $(cat err.txt)"
    [ ! -e "$name" ] || e2e_fail "$run left $name"
    continue
  fi
  [ "$status" = 0 ] || e2e_fail "$run: exit $status: $(cat err.txt)"
  got=$(kind "$name")
  [ "$got" = "$want" ] || e2e_fail "$run wrote $got, not $want"
done <<'CASES'
export|out.db||sqlite
export|out.sqlite||sqlite
export|OUT.SQLITE3||sqlite
export|out.json||json
export|out.vcf||vcard
export|out.csv||csv
export|out.txt||csv
export|noext||csv
export|out.pdf||csv
export|out.txt|--format json|json
export|out.json|--format json|json
export|out.json|-f csv|-
export|out.db|--format vcard|-
export-positional|pos.vcf||vcard
export-positional|pos.VCF|--order name|vcard
labels|l.pdf||pdf
labels|l.ps||ps
labels|l.PS|--ps|ps
labels|l.png||png
labels|l.out||pdf
labels|l.out|--ps|ps
labels|l.csv||pdf
labels|l.pdf|--ps|-
labels|l.png|--ps|-
list|s.ps||ps
list|s.png||png
list|s.pdf|--ps|-
CASES

# The PostScript and the picture are of the labels' page: A4, at 150 dpi.
"$tool" labels CUST.DAT --sheet L7160 -o page.png || e2e_fail "-o page.png"
[ "$(file -b page.png | grep -o '[0-9]* x [0-9]*')" = "1240 x 1754" ] ||
  e2e_fail "page.png: $(file -b page.png)"
# The picture's name is a PNG's; the document's is not one.
status=0
"$tool" list CUST.DAT --preview first.pdf 2> err.txt || status=$?
[ "$status" = 2 ] && grep -q "first.pdf: the name says PDF, the options say PNG" err.txt ||
  e2e_fail "--preview first.pdf: $status $(cat err.txt)"
status=0
"$tool" list CUST.DAT -o a.png --preview b.png 2> err.txt || status=$?
[ "$status" = 2 ] || e2e_fail "-o a.png with --preview: $status"
# Export's output once: FILE or -o, never both nor none; --order has no -o.
for args in "CUST.DAT x.csv -o y.csv" "CUST.DAT" "CUST.DAT x.csv --order"; do
  status=0
  "$tool" export $args > /dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || e2e_fail "export $args: exit $status"
done
"$tool" export CUST.DAT -o name.csv --order name -q || e2e_fail "--order name"
[ "$(sed -n 2p name.csv | cut -d, -f1)" = N1 ] || e2e_fail "name order: $(sed -n 2p name.csv)"

# Name ranges against a plain filter of the export in name order: a bound
# is LAST (a prefix of the last name) or LAST,FIRST (the last name whole,
# a prefix of the first name), in any case; both bounds inclusive.
"$tool" export CUST.DAT -q -o all.csv --order name || e2e_fail "export"
while IFS='|' read -r from to; do
  args=(--order name)
  [ -n "$from" ] && args+=(--from "$from")
  [ -n "$to" ] && args+=(--to "$to")
  want=$(python3 - all.csv "$from" "$to" <<'PY'
import csv, sys
def key(last, first):
    return (last[:15].ljust(15) + first[:10]).upper()
def bound(text):
    if "," not in text:
        return text[:15].upper()
    last, first = text.split(",", 1)
    return key(last, first.lstrip(" "))
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
lo, hi = sys.argv[2], sys.argv[3]
for r in rows:
    k = key(r["LastName"], r["FirstName"])
    if lo and k < bound(lo):
        continue
    if hi and k[:len(bound(hi))] > bound(hi):
        continue
    print(r["CustCode"])
PY
)
  status=0
  "$tool" list CUST.DAT "${args[@]}" -o range.pdf > /dev/null 2> err.txt || status=$?
  if [ -z "$want" ]; then
    [ "$status" = 1 ] || e2e_fail "${args[*]}: exit $status for nobody"
    grep -qx "ruvbase-tool: no customers chosen" err.txt || e2e_fail "${args[*]}: $(cat err.txt)"
    [ ! -e range.pdf ] || e2e_fail "${args[*]}: a document of nobody"
    continue
  fi
  [ "$status" = 0 ] || e2e_fail "${args[*]}: exit $status: $(cat err.txt)"
  got=$(pdftotext -layout range.pdf - | grep -oE '^ *[A-Z][0-9]+ ' | tr -d ' ')
  [ "$got" = "$want" ] ||
    e2e_fail "${args[*]}: got $(echo $got), want $(echo $want)"
  rm range.pdf
done <<'RANGES'
c|c
C|C
a|c
a|
|b
smith|smith
smith,|SMITH,
smith,b|smith,b
Smith, Ann|smith,ann
smith,|smithers
cole|cole
smithfield-longername|smithfield-longer
|
x|z
d|c
RANGES

# A code range of nobody: exit 1, and an old document is left as it was.
echo old > old.pdf
status=0
"$tool" labels CUST.DAT --sheet L7160 --from Z -o old.pdf 2> err.txt || status=$?
[ "$status" = 1 ] && [ "$(cat old.pdf)" = old ] || e2e_fail "nobody by code: $status $(cat old.pdf)"
status=0
"$tool" list CUST.DAT --order zip --to 0 > out.pdf 2> err.txt || status=$?
[ "$status" = 1 ] && [ ! -s out.pdf ] || e2e_fail "nobody to standard output: $status"
[ -z "$(ls -A | grep '^\.')" ] || e2e_fail "files left: $(ls -A)"

# sheets: each sheet's margins and pitch.
"$tool" sheets > sheets.txt
grep -qE '^L7160 +A4 +3 x 7 +63.5 x 38.1 mm +7.21 x 15.15 mm +66.04 x 38.1 mm$' sheets.txt ||
  e2e_fail "sheets: $(grep L7160 sheets.txt)"
grep -qE '^5160 +Letter +3 x 10 +2.625 x 1 in +0.188 x 0.5 in +2.75 x 1 in$' sheets.txt ||
  e2e_fail "sheets: $(grep ^5160 sheets.txt)"
e2e_pass
