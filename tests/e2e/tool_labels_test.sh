# ruvbase-tool labels and list from a shell, read back with poppler's
# tools: on three sheets (one Letter, two A4) every customer's lines lie
# inside the rectangle of its label, across and then down, pages broken
# after the last row; --start leaves positions empty; --from/--to give
# exactly a key range in index order; a 40-character company is shrunk to
# fit whole; an ATTN label has the ATTN layout; a sheet file lays labels out
# like the built-in sheet of its figures; on the small labels of 5167 a
# label is cut and stderr says so. The outline sheet's picture
# shows the label edges where the sheet has them; the list has the printed
# list's header and columns, on the paper of the option or the locale; no
# document or picture goes over a file of the data base, and a damaged
# index leaves no picture; bad arguments exit 2.
source "$RUVBASE_SRC/tests/e2e/lib.sh"

TOOL=$(e2e_program ruvbase-tool)
CHECK="python3 $RUVBASE_SRC/tests/tools/label_geometry.py"
cd "$E2E_DIR"

# 40 customers K01..K40 (every field carries the number), then two Smiths
# and a Smithers for the name range.
long_company="C05-Wideband-Communications-Incorporated"
[ ${#long_company} -eq 40 ] || e2e_fail "the long company is ${#long_company} long"
{
  echo "CustCode,LastName,FirstName,Company,Street,CityState,Zip,Attn"
  for i in $(seq -w 1 40); do
    company="C$i"
    attn=N
    case $i in
      05) company=$long_company ;;
      07) attn=Y ;;
      0[1-4]) company="" ;;
    esac
    echo "K$i,L$i,F$i,$company,S$i,T$i,Z$i,$attn"
  done
  echo "K41,Smith,F41,,S41,T41,Z41,N"
  echo "K42,Smith,F42,,S42,T42,Z42,N"
  echo "K43,Smithers,F43,,S43,T43,Z43,N"
} > in.csv
"$TOOL" import CUST.DAT in.csv > /dev/null || e2e_fail "import failed"
all=$(seq 1 43)

for sheet in 5160 L7160 L7163; do
  "$TOOL" labels CUST.DAT --sheet "$sheet" -o "$sheet.pdf" || e2e_fail "labels $sheet"
  pdftotext -bbox "$sheet.pdf" "$sheet.html"
  out=$($CHECK "$sheet.html" "$sheet" 1 $all) || e2e_fail "$sheet: $out"
done

# A summary line unless -q, or the document is on standard output.
[ "$("$TOOL" labels CUST.DAT --sheet 5160 -o s.pdf)" = "43 labels on 2 sheets" ] ||
  e2e_fail "labels summary: $("$TOOL" labels CUST.DAT --sheet 5160 -o s.pdf)"
[ "$("$TOOL" list CUST.DAT -o s.pdf)" = "43 customers on 1 page" ] ||
  e2e_fail "list summary: $("$TOOL" list CUST.DAT -o s.pdf)"
[ -z "$("$TOOL" labels -q CUST.DAT --sheet 5160 -o s.pdf)" ] || e2e_fail "labels -q"
[ "$("$TOOL" labels CUST.DAT --sheet 5160 | head -c 5)" = "%PDF-" ] || e2e_fail "labels to stdout"

# A sheet file with the figures of L7160 lays the labels out as L7160.
cat > own.sheet <<'SHEET'
# like L7160
name    OWN
page    a4
label   63.5mm 3.81cm
grid    3 7
margins 7.21mm 15.15mm
pitch   66.04mm 38.1mm
SHEET
"$TOOL" labels CUST.DAT --sheet-file own.sheet -o own.pdf || e2e_fail "--sheet-file"
pdftotext -bbox own.pdf own.html
out=$($CHECK own.html L7160 1 $all) || e2e_fail "sheet file: $out"

# On the small labels of 5167 the long company is cut even at the
# smallest size, and stderr says so; a missing font is named.
err=$("$TOOL" labels CUST.DAT --sheet 5167 --font NoSuchFontXyz -o small.pdf 2>&1) ||
  e2e_fail "5167: $err"
case $err in
  *"no font NoSuchFontXyz on this system"*"1 label was cut to fit the sheet"*) ;;
  *) e2e_fail "5167 messages: $err" ;;
esac

"$TOOL" labels CUST.DAT --sheet 5160 --start 5 -o start.pdf
pdftotext -bbox start.pdf start.html
out=$($CHECK start.html 5160 5 $all) || e2e_fail "--start 5: $out"

# Code range with a prefix as the upper bound: K05 to K19.
"$TOOL" labels CUST.DAT --sheet L7160 --from k05 --to K1 -o range.pdf
pdftotext -bbox range.pdf range.html
out=$($CHECK range.html L7160 1 $(seq 5 19)) || e2e_fail "code range: $out"
# Name range: --to SMITH, takes every Smith, not Smithers; SMITH is a
# prefix and takes Smithers too.
"$TOOL" labels CUST.DAT --sheet L7163 --order name --from smith, --to SMITH, \
  -o names.pdf
pdftotext -bbox names.pdf names.html
out=$($CHECK names.html L7163 1 41 42) || e2e_fail "name range: $out"
"$TOOL" labels CUST.DAT --sheet L7163 --order name --from smith --to SMITH \
  -o names.pdf
pdftotext -bbox names.pdf names.html
out=$($CHECK names.html L7163 1 41 42 43) || e2e_fail "name prefix range: $out"
# A bound is written as the import wrote the names: Łoś was stored as Los.
printf 'CustCode,LastName\nW1,Łoś\nW2,Lot\n' > polish.csv
"$TOOL" import -q POLISH.DAT polish.csv 2> /dev/null || e2e_fail "import of Łoś"
[ "$("$TOOL" labels POLISH.DAT --sheet 5160 --order name --from Łoś --to ŁOŚ -o polish.pdf)" = "1 label on 1 sheet" ] ||
  e2e_fail "--from Łoś: $("$TOOL" labels POLISH.DAT --sheet 5160 --order name --from Łoś --to Łoś -o polish.pdf)"
# Zip order from Z39 to the end.
"$TOOL" labels CUST.DAT --sheet 5160 --order zip --from Z39 -o zip.pdf
pdftotext -bbox zip.pdf zip.html
out=$($CHECK zip.html 5160 1 39 40 41 42 43) || e2e_fail "zip range: $out"

# The long company whole and smaller than the street; the ATTN layout:
# company, street, city and zip, an empty line, then ATTN and the name.
out=$(python3 - 5160.html "$long_company" <<'PY'
import re, sys
words = {}
for m in re.finditer(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(.*?)</word>',
                     open(sys.argv[1]).read()):
    words.setdefault(m[3], (float(m[1]), float(m[2])))
faults = []
company = words.get(sys.argv[2])
if company is None:
    faults.append("the long company is not there whole")
elif company[1] - company[0] >= words["S05"][1] - words["S05"][0]:
    faults.append("the long company is not smaller than its street")
top = lambda w: words[w][0]
if not top("C07") < top("S07") < top("T07") < top("ATTN:"):
    faults.append("ATTN label out of order")
line = words["S07"][1] - words["S07"][0]
if top("ATTN:") - words["T07"][1] < 0.8 * line:
    faults.append("no empty line before ATTN")
if abs(top("F07") - top("ATTN:")) > 0.5:
    faults.append("the name is not on the ATTN line")
if not top("F06") < top("C06") < top("S06"):
    faults.append("company label out of order")
if not top("F02") < top("S02") < top("T02"):
    faults.append("label without company out of order")
print("\n".join(faults))
sys.exit(1 if faults else 0)
PY
) || e2e_fail "$out"

# The outline sheet's picture (150 dpi), one label on it: dark pixels on
# the edges of label 1 of 5160 (left edge at 0.1875 in, top at 0.5 in) and
# none in the gap between labels 1 and 2.
"$TOOL" labels CUST.DAT --sheet 5160 --outline --from K40 --to K40 -o outline.pdf
pdftoppm -r 150 -gray -f 1 -l 1 outline.pdf outline
out=$(python3 - outline-1.pgm <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
def dark(x, y):
    return any(pixels[(y + dy) * width + x + dx] < 128
               for dx in (-1, 0, 1) for dy in (-1, 0, 1))
dpi = 150
faults = []
left, top, w, h, pitch = 0.1875, 0.5, 2.625, 1.0, 2.75
mid_y = int((top + h / 2) * dpi)
mid_x = int((left + w / 2) * dpi)
for name, x, y in (("left", int(left * dpi), mid_y),
                   ("right", int((left + w) * dpi), mid_y),
                   ("top", mid_x, int(top * dpi)),
                   ("bottom", mid_x, int((top + h) * dpi)),
                   ("last label's bottom", int((left + 2 * pitch + w / 2) * dpi),
                    int((top + 10 * h) * dpi))):
    if not dark(x, y):
        faults.append(f"no {name} edge at {x},{y}")
gap_x = int((left + w + (pitch - w) / 2) * dpi)
if dark(gap_x, mid_y) or dark(mid_x, int((top - 0.1) * dpi)):
    faults.append("ink between the labels or above the first row")
print("\n".join(faults))
sys.exit(1 if faults else 0)
PY
) || e2e_fail "outline: $out"

# The list: the printed list's header and columns (the company cut to
# 32 characters), in a monospaced font,
# on Letter paper when asked for.
"$TOOL" list CUST.DAT --paper letter -o list.pdf || e2e_fail "list"
pdfinfo list.pdf | grep -q "612 x 792 pts" || e2e_fail "the list is not on Letter"
pdftotext -layout -f 1 -l 1 list.pdf list.txt
grep -q "Page  *1$" list.txt || e2e_fail "no page number: $(cat list.txt)"
grep -q "Data Base CUST as of .* by Customer Code" list.txt || e2e_fail "no title"
grep -q "Customer Code *Customer Name *Company Name" list.txt || e2e_fail "no heading"
grep -q "K05 *L05, F05 *C05-Wideband-Communications-Inco$" list.txt ||
  e2e_fail "the list line: $(grep K05 list.txt)"
# Without --paper the locale's paper: Letter in a US locale (made here, so
# that the test needs no locale installed), A4 in the C locale.
localedef -i en_US -f UTF-8 "$E2E_DIR/en_US.UTF-8" 2>/dev/null ||
  e2e_fail "localedef could not make en_US.UTF-8"
LOCPATH="$E2E_DIR" LC_ALL=en_US.UTF-8 "$TOOL" list CUST.DAT -o us.pdf
pdfinfo us.pdf | grep -q "612 x 792 pts" || e2e_fail "the US locale's list is not on Letter"
LC_ALL=C "$TOOL" list CUST.DAT -o c.pdf
pdfinfo c.pdf | grep -q "595.276 x 841.89 pts" || e2e_fail "the C locale's list is not on A4"
"$TOOL" list CUST.DAT --order name --from SMITH -o - > smiths.pdf
[ "$(pdftotext smiths.pdf - | grep -c '^K4')" = 3 ] || e2e_fail "list range"

# PostScript on request; the picture of the first page alone.
"$TOOL" labels CUST.DAT --sheet 3422 --ps -o sheet.ps || e2e_fail "--ps"
[ "$(head -c 4 sheet.ps)" = "%!PS" ] || e2e_fail "not PostScript"
"$TOOL" list CUST.DAT --preview first.png > none.out || e2e_fail "--preview"
[ ! -s none.out ] || e2e_fail "--preview alone wrote a document"
[ "$(head -c 8 first.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
  e2e_fail "first.png is no PNG"

# Neither the document nor the picture goes over a file of the data base:
# exit 2, the file as it was.
cp CUST.DAT before.dat
cp CUST.IXC before.ixc
set +e
"$TOOL" labels CUST.DAT --sheet 5160 -o CUST.DAT 2> over.err
code=$?
set -e
[ "$code" = 2 ] && grep -qxF "ruvbase-tool: CUST.DAT: a file of the data base itself; nothing written" over.err ||
  e2e_fail "labels -o CUST.DAT: $code $(cat over.err)"
set +e
"$TOOL" list CUST.DAT --preview CUST.IXC 2> over.err
code=$?
set -e
[ "$code" = 2 ] && grep -qxF "ruvbase-tool: CUST.IXC: a file of the data base itself; nothing written" over.err ||
  e2e_fail "list --preview CUST.IXC: $code $(cat over.err)"
cmp -s CUST.DAT before.dat && cmp -s CUST.IXC before.ixc || e2e_fail "the data base was written over"

# A run that finds the index damaged leaves no picture: a copy of the data
# base with one reference of its name index led to another customer.
for f in DAT IXC IXN IXZ; do cp "CUST.$f" "DMG.$f"; done
python3 - DMG.IXN <<'PY'
import sys
at = 60 * (25 + 9) + 5 + 5  # the name index's page 1, item 1's record
with open(sys.argv[1], "r+b") as f:
    f.seek(at)
    ref = int.from_bytes(f.read(4), "little")
    f.seek(at)
    f.write((2 if ref == 1 else ref ^ 1).to_bytes(4, "little"))
PY
set +e
"$TOOL" list DMG.DAT --order name --preview dmg.png 2> dmg.err
code=$?
set -e
[ "$code" = 2 ] && grep -qF "index DMG.IXN is damaged" dmg.err ||
  e2e_fail "the damaged list: $code $(cat dmg.err)"
[ ! -e dmg.png ] || e2e_fail "a run on a damaged index left its picture"
[ -z "$(ls -A | grep '^\.dmg\.png')" ] || e2e_fail "a temporary picture was left: $(ls -A)"

# Bad arguments: exit 2 with a message.
expect_refusal() {
  local text=$1
  shift
  local err
  if err=$("$TOOL" "$@" 2>&1 >/dev/null); then e2e_fail "$* succeeded"; fi
  case $err in *"$text"*) ;; *) e2e_fail "$*: $err" ;; esac
}
expect_refusal "--start 31 is beyond the 30 labels" labels CUST.DAT --sheet 5160 --start 31 -o x.pdf
expect_refusal "no sheet 9999" labels CUST.DAT --sheet 9999 -o x.pdf
expect_refusal "unknown option '--bogus'" labels CUST.DAT --sheet 5160 --bogus
expect_refusal "cannot open the data file" list NONE.DAT -o x.pdf
expect_refusal "--sheet and --sheet-file exclude each other" labels CUST.DAT --sheet 5160 --sheet-file own.sheet -o x.pdf
expect_refusal "give --sheet NAME or --sheet-file FILE" labels CUST.DAT -o x.pdf
[ ! -e x.pdf ] || e2e_fail "a refused run left x.pdf"

e2e_pass
