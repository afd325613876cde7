#!/usr/bin/env python3
"""Figures of ruvbase on a real terminal (a pseudo-terminal of 80 x 25):
the time from the start to the first full frame (the data base selection),
the time from a menu key to the repainted menu, and the bytes each menu
change sends.

    bench/terminal_figures.py build/gcc/app/ruvbase [rounds]

With --backup COUNT instead: the bytes per second sent to the terminal
while a backup of COUNT customers runs (U B, from the key to the success
message), the data base made by ruvbase-tool import beside the program's
build (build/gcc/tool/ruvbase-tool); median of the rounds (default 5).

    bench/terminal_figures.py build/gcc/app/ruvbase --backup 100000 [rounds]

Run by hand; it works in a fresh temporary directory.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from pty_terminal import DOWN, ESC, F9, F10, Terminal


def backup_figures(program, count, rounds):
    tool = os.path.join(os.path.dirname(os.path.dirname(program)), "tool",
                        "ruvbase-tool")
    work = tempfile.mkdtemp(prefix="ruvfig.")
    csv = os.path.join(work, "customers.csv")
    with open(csv, "w") as out:
        out.write("CustCode,Date,LastName,FirstName,Company,Street,"
                  "CityState,Zip,BusPhone,HomePhone,Comments,Attn\n")
        for i in range(1, count + 1):
            out.write('C%07d,01/02/1990,Last%05d,First,Company %d,'
                      '%d Main St.,"Springfield, IL",%05d,,,,N\n'
                      % (i, i * 7919 % 100000, i, i, i * 31 % 100000))
    subprocess.run([tool, "import", os.path.join(work, "RUV-SAMP.DAT"), csv],
                   check=True, stdout=subprocess.DEVNULL)
    os.remove(csv)
    term = Terminal(program, work)
    term.until(b'"Esc"-ABORT', 5)
    term.write(F10)
    term.until(b"Leave RUV-BASE", 5)
    term.write(b"u")
    term.until(b"Leave UTILITY Menu", 5)
    figures = []
    for _ in range(rounds):
        sent = time.perf_counter()
        term.write(b"b")
        took, out, _ = term.until(b"Successfully Backed Up", 5, start=sent)
        figures.append((len(out) / took, len(out), took))
    term.write(ESC)
    term.until(b"Leave RUV-BASE", 5)
    term.close()
    shutil.rmtree(work)
    figures.sort()
    rate, size, took = figures[len(figures) // 2]
    print("backup of %d customers: median %.0f bytes/s (%d bytes in %.2f s);"
          " all: %s" % (count, rate, size, took,
                        ", ".join("%.0f" % f[0] for f in figures)))


def main():
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2] == "--backup":
        count = int(sys.argv[3])
        rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
        backup_figures(program, count, rounds)
        return
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    work = tempfile.mkdtemp(prefix="ruvfig.")
    t0 = time.perf_counter()
    term = Terminal(program, work)
    # The first full frame is the data base selection that MAIN runs first:
    # complete when its key legend is there.
    startup, startup_bytes, _ = term.until(b'"Esc"-ABORT', 5, start=t0)
    # Create the data base of the panel, keeping no backup (Down to the
    # backup drive, "Z", F10, Enter on the "Not Found" box).
    for key, marker in ((DOWN, None), (b"Z", None), (F10, b"Not Found"),
                        (b"\r", b"Leave RUV-BASE")):
        term.write(key)
        if marker is not None:
            term.until(marker, 5)
    changes = []
    for _ in range(rounds):
        # "U", then F9 as xterm sends it (ESC [ 2 0 ~).
        for key, marker in ((b"u", b"Leave UTILITY Menu"),
                            (F9, b"Leave RUV-BASE")):
            sent = time.perf_counter()
            term.write(key)
            took, out, _ = term.until(marker, 5, start=sent)
            changes.append((took, len(out)))
    term.close()
    times = sorted(t for t, _ in changes)
    sizes = sorted(n for _, n in changes)
    print("start-up to first full frame: %.1f ms, %d bytes"
          % (startup * 1000, len(startup_bytes)))
    print("key to repainted menu: median %.2f ms, max %.2f ms"
          % (times[len(times) // 2] * 1000, times[-1] * 1000))
    print("bytes per menu change: median %d, min %d, max %d"
          % (sizes[len(sizes) // 2], sizes[0], sizes[-1]))


if __name__ == "__main__":
    main()
