# ruvbase-tool's selection from a shell: each set of --where, --since,
# --before, --from and --to gives the export exactly what a brute-force
# filter of the whole export keeps (folded as the tool folds: upper case,
# no accents, blanks squeezed and trimmed), in the same order; --count says
# as many, and for labels as many labels on as many sheets as the document
# made; list and labels take the same customers. Undated customers left out
# are counted on stderr; nobody chosen is exit 1 with nothing written; a
# bad filter is exit 2 with one line of reason.
source "$RUVBASE_SRC/tests/e2e/lib.sh"
tool=$(e2e_program ruvbase-tool)
cd "$E2E_DIR"
export SOURCE_DATE_EPOCH=0

cat > in.csv <<'CSV'
CustCode,Date,LastName,FirstName,Company,Street,CityState,Zip,BusPhone,HomePhone,Comments,Attn
A01,01/05/2020,Smith,Ann,Acme,1 Elm St,"Boston, MA",02101,617-555-0101,,XMAS VIP,N
A02,2021-03-04,Jones,Bob,,2 Oak Ave,"Salem, OR",97301,,,xmas,N
A03,,Müller,Cé,Müller & Sons,3 Pine Rd,"Lowell, MA",01850,,,,Y
A04,12/31/2019,Smithers,Dan,,4 Birch Ln,"Worcester,  MA",01601,,,  vip   list ,N
A05,01/01/2020,Núñez,Eva,,5 Maple Dr,"New York, NY",10001,,,Xmas card,N
A06,first order,Olsen,Finn,,6 Cedar Ct,"Springfield, MA",01101,,,XMAS,N
A07,02/29/2024,Smith,Gus,Globex,7 Ash Way,"Albany, NY",12207,,,VIP,N
A08,2020-1-5,Éclair,Hana,,8 Fir St,"Cambridge, MA",02139,,,x-mas,N
B01,03/15/2022,Adams,Ike,,9 Spruce Pl,"Amherst, MA",01002,,,XMAS VIP,N
B02,13/45/2020,Baker,Jo,,10 Willow Rd,"Boston, MA",02115,,,XMAS,N
B03,06/30/2021,Clark,Kim,Initech,11 Poplar St,"Portland, ME",04101,,,,N
B04,2023-12-01,de la Cruz,Luz,,12 Palm Ave,"Miami, FL",33101,,,Xmas,N
CSV
"$tool" import CUST.DAT in.csv > /dev/null || e2e_fail "import failed"
"$tool" export CUST.DAT all.csv > /dev/null || e2e_fail "export failed"
[ "$(wc -l < all.csv)" -eq 13 ] || e2e_fail "the export holds $(wc -l < all.csv) lines"

# brute.py ALL.csv ORDER ARGS...: the rows of the export that the filters
# take, in the order (code, name or zip), as the tool would write them.
cat > brute.py <<'PY'
import csv, datetime, re, sys, unicodedata
def fold(s):
    s = ''.join(c for c in unicodedata.normalize('NFKD', s) if not unicodedata.combining(c))
    return re.sub(' +', ' ', s.upper()).strip(' ')
def day(s):
    s = s.strip(' ')
    m = re.fullmatch(r'(\d{1,2})/(\d{1,2})/(\d{4})', s)
    if m: mo, d, y = map(int, m.groups())
    else:
        m = re.fullmatch(r'(\d{4})-(\d{1,2})-(\d{1,2})', s)
        if not m: return None
        y, mo, d = map(int, m.groups())
    try: return datetime.date(y, mo, d)
    except ValueError: return None
# (No field of the test's customers holds a line break: a row is a line.)
lines = open(sys.argv[1], newline='', encoding='utf-8').read().split('\r\n')[:-1]
rows = [next(csv.reader([line])) for line in lines]
head, body = rows[0], list(zip(rows[1:], lines[1:]))
order, args = sys.argv[2], sys.argv[3:]
keep = []
for row, line in body:
    r = dict(zip(head, row))
    ok = True
    i = 0
    while i < len(args):
        opt, val = args[i], args[i + 1]
        i += 2
        if opt == '--where':
            m = re.match(r'([A-Za-z]+)(!?)([=~^])(.*)', val, re.S)
            name, neg, op, text = m.groups()
            field = fold(r[[h for h in head if h.lower() == name.lower()][0]])
            text = fold(text)
            hold = field == text if op == '=' else text in field if op == '~' else field.startswith(text)
            ok = ok and (hold != bool(neg))
        elif opt in ('--since', '--before'):
            d, bound = day(r['Date']), day(val)
            ok = ok and d is not None and (d >= bound if opt == '--since' else d < bound)
        elif opt == '--from':
            ok = ok and r['CustCode'].upper()[:len(val)] >= val.upper()
        elif opt == '--to':
            ok = ok and r['CustCode'].upper()[:len(val)] <= val.upper()
    if ok: keep.append((row, line))
# The keys as the indexes hold them: code page 437, ASCII upper-cased.
b = lambda s: s.encode('cp437').upper()
key = {'code': lambda r: b(r[0]),
       'name': lambda r: b(r[2]).ljust(15) + b(r[3]),
       'zip': lambda r: b(r[7])}[order]
keep.sort(key=lambda kept: key(kept[0]))
sys.stdout.write(''.join(line + '\r\n' for line in [lines[0]] + [l for _, l in keep]))
PY

# Each case: the order and the selection's options, one word each
# (a | between words).
cases=(
  "code|--where|Comments~XMAS|--where|CityState~, MA"
  "code|--where|comments~xmas"
  "code|--where|Comments!~XMAS"
  "code|--where|COMMENTS=xmas"
  "code|--where|Comments!=XMAS"
  "code|--where|Comments^VIP"
  "code|--where|Comments!^XMAS"
  "code|--where|Comments=vip list"
  "code|--where|LastName=muller"
  "code|--where|lastname=NUNEZ"
  "code|--where|LastName^smith"
  "code|--where|LastName=Smith|--where|FirstName!=ann"
  "code|--where|Company="
  "code|--where|Company!="
  "code|--where|Attn=y"
  "code|--where|CityState~ NY"
  "code|--where|CityState=worcester, ma"
  "code|--where|Zip^0"
  "code|--where|Zip!^0|--where|Zip!^1"
  "code|--where|BusPhone~555"
  "code|--where|Date~2020"
  "code|--since|01/01/2020"
  "code|--since|2020-01-05|--before|2021-03-04"
  "code|--before|1/1/2020"
  "code|--since|02/29/2024"
  "code|--since|2020-01-01|--where|Comments~XMAS"
  "code|--from|A03|--to|B01|--where|Comments~VIP"
  "code|--from|b|--since|2022-01-01"
  "name|--where|Comments~XMAS"
  "zip|--where|CityState~, MA|--before|2021-01-01"
)
undated_total=0
for entry in "${cases[@]}"; do
  IFS='|' read -ra words <<<"$entry"
  order=${words[0]}
  opts=("${words[@]:1}")
  what="${opts[*]} (order $order)"
  python3 brute.py all.csv "$order" "${opts[@]}" > want.csv
  n=$(($(wc -l < want.csv) - 1))
  set +e
  "$tool" export CUST.DAT got.csv --order "$order" "${opts[@]}" > out.txt 2> err.txt
  status=$?
  set -e
  if [ "$n" -eq 0 ]; then
    [ $status -eq 1 ] || e2e_fail "$what: exit $status for nobody"
    grep -qx "ruvbase-tool: no customers chosen" err.txt || e2e_fail "$what: $(cat err.txt)"
    [ ! -e got.csv ] || e2e_fail "$what: a file written for nobody"
    continue
  fi
  [ $status -eq 0 ] || e2e_fail "$what: exit $status: $(cat err.txt)"
  cmp -s got.csv want.csv || e2e_fail "$what: $(diff want.csv got.csv)"
  rm got.csv
  [ "$(cat out.txt)" = "exported $n" ] || e2e_fail "$what: $(cat out.txt)"
  # The customers left out for a Date that is no date, on stderr.
  case " ${opts[*]} " in
    *" --since "* | *" --before "*)
      grep -Eq "^ruvbase-tool: [0-9]+ customers? left out: the Date reads as no date$" err.txt ||
        e2e_fail "$what: no count of the undated: $(cat err.txt)"
      undated_total=$((undated_total + 1))
      ;;
    *) [ ! -s err.txt ] || e2e_fail "$what: stderr $(cat err.txt)" ;;
  esac
  # --count says as many; labels and list take the same customers.
  [ "$("$tool" export CUST.DAT --count --order "$order" "${opts[@]}" 2>/dev/null)" = \
    "$n customer$([ "$n" -eq 1 ] || echo s)" ] || e2e_fail "$what: export --count"
  counted=$("$tool" labels CUST.DAT --sheet 5160 --count --order "$order" "${opts[@]}" 2>/dev/null) ||
    e2e_fail "$what: labels --count failed"
  made=$("$tool" labels CUST.DAT --sheet 5160 -o l.pdf --order "$order" "${opts[@]}" 2>/dev/null) ||
    e2e_fail "$what: labels failed"
  [ "$counted" = "$made" ] || e2e_fail "$what: --count says '$counted', the labels '$made'"
  [ "$("$tool" list CUST.DAT --count --order "$order" "${opts[@]}" 2>/dev/null)" = \
    "$n customer$([ "$n" -eq 1 ] || echo s)" ] || e2e_fail "$what: list --count"
  pdftotext -layout l.pdf l.txt
  for last in $(tail -n +2 want.csv | cut -d, -f3 | tr ' ' '_'); do
    grep -q "${last//_/ }" l.txt || e2e_fail "$what: no label of $last"
  done
done
[ $undated_total -gt 0 ] || e2e_fail "no case counted undated customers"

# The undated: exactly those whose Date reads as no date (A03 empty, A06
# words, B02 no day of the calendar).
"$tool" export CUST.DAT --count --since 1900-01-01 > out.txt 2> err.txt
[ "$(cat out.txt)" = "9 customers" ] || e2e_fail "dated: $(cat out.txt)"
[ "$(cat err.txt)" = "ruvbase-tool: 3 customers left out: the Date reads as no date" ] ||
  e2e_fail "undated: $(cat err.txt)"

# --count on sheets: 30 labels to a 5160 sheet, from --start's position.
[ "$("$tool" labels CUST.DAT --sheet 5160 --count --start 25)" = "12 labels on 2 sheets" ] ||
  e2e_fail "labels --count --start: $("$tool" labels CUST.DAT --sheet 5160 --count --start 25)"
made=$("$tool" labels CUST.DAT --sheet 5160 --start 25 -o s.pdf)
[ "$made" = "12 labels on 2 sheets" ] || e2e_fail "labels --start: $made"
[ "$(pdfinfo s.pdf | awk '/^Pages:/ { print $2 }')" = 2 ] || e2e_fail "labels --start: pages"
# --count writes nothing, not even with -o; a count of nobody is exit 1.
"$tool" labels CUST.DAT --sheet 5160 --count -o none.pdf > /dev/null
[ ! -e none.pdf ] || e2e_fail "labels --count wrote its document"
set +e
out=$("$tool" export CUST.DAT --count --where Zip=99999 2>&1)
status=$?
set -e
[ $status -eq 1 ] && [ "$out" = "ruvbase-tool: no customers chosen" ] ||
  e2e_fail "count of nobody: exit $status, $out"

# Bad filters and dates: exit 2, the reason on one line, nothing written.
for bad in "--where Comments" "--where Name=Smith" "--where =x" "--where Zip!x" \
  "--since 13/01/2020" "--before 2020-02-30" "--since yesterday"; do
  read -ra words <<<"$bad"
  set +e
  "$tool" export CUST.DAT bad.csv "${words[@]}" > /dev/null 2> err.txt
  status=$?
  set -e
  [ $status -eq 2 ] || e2e_fail "$bad: exit $status"
  head -1 err.txt | grep -q "^ruvbase-tool export: --" || e2e_fail "$bad: $(cat err.txt)"
  [ ! -e bad.csv ] || e2e_fail "$bad: a file written"
done
e2e_pass
