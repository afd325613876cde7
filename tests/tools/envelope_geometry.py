#!/usr/bin/env python3
"""Checks the envelopes of a PDF of ruvbase-tool envelopes, from the words
that `pdftotext -bbox` finds in it.

  envelope_geometry.py BBOX.html ENVELOPE CUSTOMERS.csv [--upper]
                       [--return FILE] CODE1 CODE2 ...

CODE1 CODE2 ... are the customers expected, one a page in that order, and
CUSTOMERS.csv the file they were imported from (CustCode, LastName,
FirstName, Company, Street, CityState, Zip, Attn). Each page must have the
envelope's size exactly; its words that are not the return address must be
the words of the customer's address lines in the label layout, in order,
line by line, each inside the address zone; the return address's words
(when --return is given) in order at the top left, above the zone and left
of the middle. Exits 1 with the reasons when anything is wrong.
"""
import csv
import sys

from pdf_words import read_pages
import unicodedata

IN = 72.0
MM = 72.0 / 25.4
# The published figures, written out here apart from the program: the
# envelope in landscape (width, height), then its address zone as left
# edge, bottom edge, width and height. US: the optical read area, 1/2 in
# from the sides, from 5/8 in to 2 3/4 in above the bottom. DL, C6: the
# window 90 x 45 mm, 20 mm from the left, 15 mm from the bottom; C5, C4:
# 20 mm from the left, 60 mm from the bottom.
ENVELOPES = {
    "10": (9.5 * IN, 4.125 * IN, 0.5 * IN, 0.625 * IN, 8.5 * IN, 2.125 * IN),
    "monarch": (7.5 * IN, 3.875 * IN, 0.5 * IN, 0.625 * IN, 6.5 * IN,
                2.125 * IN),
    "DL": (220 * MM, 110 * MM, 20 * MM, 15 * MM, 90 * MM, 45 * MM),
    "C6": (162 * MM, 114 * MM, 20 * MM, 15 * MM, 90 * MM, 45 * MM),
    "C5": (229 * MM, 162 * MM, 20 * MM, 60 * MM, 90 * MM, 45 * MM),
    "C4": (324 * MM, 229 * MM, 20 * MM, 60 * MM, 90 * MM, 45 * MM),
}
SIZE_SLACK = 0.01  # points: the page size is exact
SLACK = 0.01



def address_lines(c):
    """The label layout: ATTN, company, or neither."""
    name = f"{c['FirstName']} {c['LastName']}"
    city = f"{c['CityState']} {c['Zip']}"
    if c.get("Attn", "N").upper() == "Y":
        return [c["Company"], c["Street"], city, "", "ATTN: " + name]
    if not c["Company"]:
        return ["", name, c["Street"], city, ""]
    return [name, c["Company"], c["Street"], city, ""]


def upper_cp437(word):
    """Upper case as the PC code page holds it: a capital it lacks becomes
    its base letter (ZOË: ZOE)."""
    out = ""
    for ch in word.upper():
        try:
            ch.encode("cp437")
            out += ch
        except UnicodeEncodeError:
            out += "".join(c for c in unicodedata.normalize("NFKD", ch)
                           if not unicodedata.combining(c))
    return out


def main():
    args = sys.argv[1:]
    path, name, customers = args[0], args[1], args[2]
    args = args[3:]
    upper = "--upper" in args
    args = [a for a in args if a != "--upper"]
    return_words = []
    if args and args[0] == "--return":
        with open(args[1], encoding="utf-8-sig") as f:
            return_words = f.read().split()
        args = args[2:]
    codes = args
    with open(customers, encoding="utf-8") as f:
        by_code = {row["CustCode"]: row for row in csv.DictReader(f)}
    width, height, zl, zb, zw, zh = ENVELOPES[name]
    zone = (zl, height - zb - zh, zl + zw, height - zb)
    pages = read_pages(path)
    faults = []
    if len(pages) != len(codes):
        faults.append(f"{len(pages)} pages, expected {len(codes)}")
    for number, (w, h, words) in enumerate(pages[:len(codes)], 1):
        if abs(w - width) > SIZE_SLACK or abs(h - height) > SIZE_SLACK:
            faults.append(f"page {number}: {w} x {h}, expected "
                          f"{width} x {height}")
        corner = [b for b in words if b[1] < zone[1] and b[2] < width / 2]
        address = [b for b in words if b not in corner]
        if [b[4] for b in corner] != return_words:
            faults.append(f"page {number}: return address "
                          f"{[b[4] for b in corner]}, expected {return_words}")
        lines = address_lines(by_code[codes[number - 1]])
        want = " ".join(lines).split()
        if upper:
            want = [upper_cp437(word) for word in want]
        got = [b[4] for b in address]
        if got != want:
            faults.append(f"page {number}: address {got}, expected {want}")
        for b in address:
            if (b[0] < zone[0] - SLACK or b[1] < zone[1] - SLACK or
                    b[2] > zone[2] + SLACK or b[3] > zone[3] + SLACK):
                faults.append(f"page {number}: {b[4]} at {b[:4]} outside "
                              f"the zone {zone}")
        # Line by line: the words of one line share a baseline, and each
        # line starts at the block's left edge.
        tops = sorted({round(b[1], 1) for b in address})
        starts = {round(min(b[0] for b in address if round(b[1], 1) == t), 1)
                  for t in tops}
        nonempty = [line for line in lines if line.split()]
        if len(tops) != len(nonempty) or len(starts) > 1:
            faults.append(f"page {number}: {len(tops)} lines starting at "
                          f"{sorted(starts)}, expected {len(nonempty)} "
                          f"flush left")
    if faults:
        print("\n".join(faults))
        sys.exit(1)


main()
