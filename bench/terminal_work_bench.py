#!/usr/bin/env python3
"""The long runs of ruvbase on a real terminal (a pseudo-terminal of
80 x 25): labels, the printed list and the export file by customer code,
the backup and the index rebuild, each timed from the key that starts it
to its closing message, with the bytes it sent to the terminal and the
reads they came in (how often the screen moved). Beside them, in the same
rounds: an awk program that writes the export's bytes from the tool's CSV
export (compared byte for byte), one that writes a label-like file of the
labels' size from the same CSV, and cp of the data file (with and without
a sync). Medians of interleaved rounds.

    bench/terminal_work_bench.py BUILD_DIR [COUNT] [ROUNDS]

COUNT customers (default 100000) are imported with ruvbase-tool into a
fresh temporary directory, removed afterwards. Run by hand.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from pty_terminal import ESC, F6, F10, HOME, Terminal, median


def make_csv(path, count):
    with open(path, "w") as out:
        out.write("CustCode,LastName,FirstName,Company,Street,CityState,Zip\n")
        for i in range(count):
            code = (i * 2654435761) % 100000000
            out.write("C%08d,NAME%d,FIRST%d,COMPANY %d,%d MAIN ST,"
                      "SPRINGFIELD IL,%05d\n"
                      % (code, i % 9973, i % 97, i % 5000, i % 9999,
                         (i * 7919) % 100000))


def seconds(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, **kwargs)
    return time.perf_counter() - start


# The export's twelve lines a customer, CR LF each, from the tool's CSV
# (the texts hold no comma and no quote).
EXPORT_AWK = r'''BEGIN { FS = ","; RS = "\r\n"; ORS = "\r\n" }
NR > 1 { for (i = 1; i <= 12; i++) print $i }'''

# A label a customer: name, company, street, city and zip, a blank line.
LABEL_AWK = r'''BEGIN { FS = ","; RS = "\r\n"; ORS = "\r\n" }
NR > 1 { printf "%-40s\r\n%-40s\r\n%-40s\r\n%-30s %s\r\n\r\n",
         $3 " " $4, $5, $6, $7, $8 }'''


def main():
    build = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    program = os.path.join(build, "app", "ruvbase")
    tool = os.path.join(build, "tool", "ruvbase-tool")
    work = tempfile.mkdtemp(prefix="ruvwork.")
    try:
        csv = os.path.join(work, "in.csv")
        make_csv(csv, count)
        subprocess.run([tool, "import", os.path.join(work, "BENCH.DAT"), csv],
                       check=True, stdout=subprocess.DEVNULL)
        sorted_csv = os.path.join(work, "by_code.csv")
        subprocess.run([tool, "export", "--order", "code",
                        os.path.join(work, "BENCH.DAT"), sorted_csv],
                       check=True)
        data_file = os.path.join(work, "BENCH.DAT")
        figures = {}

        def note(job, took, sent=0, reads=0):
            figures.setdefault(job, []).append((took, sent, reads))

        term = Terminal(program, work)
        term.until(b'"Esc"-ABORT', 10)
        term.send(HOME + F6 + b"BENCH" + F10)
        for _ in range(rounds):
            term.send(b"l")
            term.send(b"l")
            term.send(b"c", b"Alignment")
            note("labels", *term.timed(b"\r", b"Successfully Printed"))
            term.send(ESC)
            term.send(b"p")
            note("list", *term.timed(b"c", b"Sort By Customer Code"))
            term.send(ESC)
            nuf = os.path.join(work, "BENCHOUT.NUF")
            if os.path.exists(nuf):
                os.remove(nuf)
            term.send(b"f")
            term.send(b"c", b"NU-FORMS")
            note("export", *term.timed(HOME + F6 + b"BENCHOUT" + F10,
                                       b"Successfully Created"))
            term.send(b"\r")
            term.send(ESC)
            term.send(ESC)
            term.send(b"u")
            note("backup", *term.timed(b"b", b"Successfully Backed Up"))
            note("rebuild", *term.timed(b"i", b"Successfully Rebuilt"))
            term.send(ESC)

            out = os.path.join(work, "awk.nuf")
            with open(sorted_csv) as source, open(out, "w") as sink:
                note("awk export", seconds(["awk", EXPORT_AWK],
                                           stdin=source, stdout=sink))
            if open(out, "rb").read() != open(nuf, "rb").read():
                print("awk export differs from the export file")
            with open(sorted_csv) as source, open(out, "w") as sink:
                note("awk labels", seconds(["awk", LABEL_AWK],
                                           stdin=source, stdout=sink))
            copy = os.path.join(work, "COPY.DAT")
            note("cp", seconds(["cp", data_file, copy]))
            note("cp + sync", seconds(["sh", "-c", 'cp "$0" "$1" && sync "$1"',
                                       data_file, copy]))
        term.close()

        print("%d customers, medians of %d interleaved rounds, "
              "a pseudo-terminal of 80 x 25" % (count, rounds))
        print("  %-12s %9s %12s %8s" % ("job", "seconds", "bytes sent",
                                        "reads"))
        for job, values in figures.items():
            print("  %-12s %9.3f %12d %8d" % (
                job, median([v[0] for v in values]),
                median([v[1] for v in values]),
                median([v[2] for v in values])))
        prn = os.path.join(work, "LPT1.PRN")
        print("  printer file %d bytes (labels and lists of every round)"
              % os.path.getsize(prn))
        for job, base in (("labels", "awk labels"), ("list", "awk labels"),
                          ("export", "awk export"), ("backup", "cp"),
                          ("backup", "cp + sync")):
            ours = median([v[0] for v in figures[job]])
            theirs = median([v[0] for v in figures[base]])
            print("  %-8s / %-11s %6.2f" % (job, base, ours / theirs))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
