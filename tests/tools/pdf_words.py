"""The words of a PDF's pages, with their boxes, as `pdftotext -bbox`
writes them (an HTML file of <page> and <word> elements)."""
import html
import re

WORD = re.compile(
    r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
    r'(.*?)</word>')
PAGE = re.compile(r'<page width="([\d.]+)" height="([\d.]+)">')


def read_pages(path):
    """The pages as (width, height, [(x0, y0, x1, y1, text)])."""
    pages = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = PAGE.search(line)
            if m:
                pages.append((float(m[1]), float(m[2]), []))
                continue
            m = WORD.search(line)
            if m and pages:
                box = tuple(float(m[i]) for i in range(1, 5))
                pages[-1][2].append(box + (html.unescape(m[5]),))
    return pages
