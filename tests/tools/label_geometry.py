#!/usr/bin/env python3
"""Checks where the labels of a PDF of ruvbase-tool labels lie, from the
words that `pdftotext -bbox` finds in it.

  label_geometry.py BBOX.html SHEET START N1 N2 ...

The customers of the test data carry their number in every field (first
name F07, street S07, city T07, zip Z07). N1 N2 ... are the numbers
expected, in the order the labels should come; START is the position of
the first label on the first sheet (1-based). Every word of a customer
must lie inside the rectangle of its position (across, then down, a new
page after the last row), no other word may stand in the positions left
empty, and the document must have exactly the pages those labels fill.
Exits 1 with the reasons when anything is wrong.
"""
import re
import sys

from pdf_words import read_pages

IN = 72.0
MM = 72.0 / 25.4
# The sheets' published figures, written out here independently of the
# program: page width and height, label width and height, left and top
# margin, pitch across and down, labels across and down.
SHEETS = {
    "5160": (8.5 * IN, 11 * IN, 2.625 * IN, 1 * IN, 0.1875 * IN, 0.5 * IN,
             2.75 * IN, 1 * IN, 3, 10),
    "L7160": (210 * MM, 297 * MM, 63.5 * MM, 38.1 * MM, 7.21 * MM,
              15.15 * MM, 66.04 * MM, 38.1 * MM, 3, 7),
    "L7163": (210 * MM, 297 * MM, 99.1 * MM, 38.1 * MM, 4.65 * MM,
              15.15 * MM, 101.6 * MM, 38.1 * MM, 2, 7),
    # Label printers' rolls: the page is one label.
    "99010": (89 * MM, 28 * MM, 89 * MM, 28 * MM, 0, 0, 89 * MM, 28 * MM,
              1, 1),
    "DK-11201": (90 * MM, 29 * MM, 90 * MM, 29 * MM, 0, 0, 90 * MM,
                 29 * MM, 1, 1),
}
SLACK = 0.01  # points



def owner(text):
    """The customer number a word belongs to, or None."""
    m = re.search(r"[FSTZC](\d\d)", text)
    return int(m[1]) if m else None


def rectangle(sheet, position):
    _, _, w, h, left, top, px, py, across, _ = sheet
    x = left + (position % across) * px
    y = top + (position // across) * py
    return x, y, x + w, y + h


def inside(box, rect):
    return (box[0] >= rect[0] - SLACK and box[1] >= rect[1] - SLACK and
            box[2] <= rect[2] + SLACK and box[3] <= rect[3] + SLACK)


def main():
    path, name, start = sys.argv[1], sys.argv[2], int(sys.argv[3])
    expected = [int(n) for n in sys.argv[4:]]
    sheet = SHEETS[name]
    per_page = sheet[8] * sheet[9]
    pages = read_pages(path)
    faults = []
    want_pages = max(1, -(-(start - 1 + len(expected)) // per_page))
    if len(pages) != want_pages:
        faults.append(f"{len(pages)} pages, expected {want_pages}")
    for width, height, _ in pages:
        if abs(width - sheet[0]) > 0.5 or abs(height - sheet[1]) > 0.5:
            faults.append(f"page {width} x {height}, expected {sheet[:2]}")
    slot_of = {n: start - 1 + i for i, n in enumerate(expected)}
    seen = set()
    for number, (_, _, words) in enumerate(pages):
        for box in words:
            who = owner(box[4])
            if who is None:
                continue  # ATTN:, or a word of a long company name
            if who not in slot_of:
                faults.append(f"page {number + 1}: {box[4]} of customer "
                              f"{who}, who is not expected")
                continue
            slot = slot_of[who]
            if slot // per_page != number:
                faults.append(f"{box[4]} on page {number + 1}, expected on "
                              f"page {slot // per_page + 1}")
            elif not inside(box, rectangle(sheet, slot % per_page)):
                faults.append(f"{box[4]} at {box[:4]} outside label "
                              f"{slot % per_page + 1} "
                              f"{rectangle(sheet, slot % per_page)}")
            seen.add(who)
        if number == 0:
            for position in range(start - 1):
                for box in words:
                    if inside(box, rectangle(sheet, position)):
                        faults.append(f"{box[4]} in empty position "
                                      f"{position + 1}")
    missing = sorted(set(expected) - seen)
    if missing:
        faults.append(f"customers without words: {missing}")
    if faults:
        print("\n".join(faults))
        sys.exit(1)


main()
