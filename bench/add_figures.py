#!/usr/bin/env python3
"""The cost of the sync of an add through the panels, on a real terminal
(a pseudo-terminal of 80 x 25): ruvbase makes a data base, then customers
are added on the ADD Records Entry Panel (a code typed, F10), and each add
is timed from the F10 to the message " Record Successfully Written" on the
terminal. The same adds run with the syncs made to do nothing (the
library ruv_nosync preloaded), in interleaved rounds; medians of each.

    bench/add_figures.py BUILD_DIR [--dir PATH] [ADDS_PER_ROUND] [ROUNDS]

BUILD_DIR is the build tree (build/gcc). The data base is made in a fresh
directory under /tmp (or PATH: the disk whose syncs are to be timed).
"""
import os
import shutil
import sys
import tempfile
import time

from pty_terminal import DOWN, ESC, F10, Terminal, median


def one_round(program, work, preload, adds, first_code):
    """Adds customers one after another; seconds from each F10 to its
    message."""
    term = Terminal(program, work, preload)
    term.until(b'"Esc"-ABORT', 10, quiet=0)
    # The data base of the panel, no backup: Down to the backup drive, "Z",
    # F10; a new one is created with Enter, an existing one opens.
    term.write(DOWN)
    term.write(b"Z")
    term.write(F10)
    term.drain(0.3)
    term.write(b"\r")
    term.drain(0.3)
    term.write(b"a")
    term.until(b"ADD Records", 10, quiet=0)
    term.drain()
    times = []
    for i in range(adds):
        term.write(b"S%07d" % (first_code + i))
        term.drain(0.02)
        sent = time.perf_counter()
        term.write(F10)
        times.append(term.until(b"Successfully Written", 10, start=sent,
                                quiet=0)[0])
        term.drain(0.02)
    term.write(ESC)
    term.drain(0.2)
    term.close()
    return times


def main():
    args = sys.argv[1:]
    base = None
    if "--dir" in args:
        i = args.index("--dir")
        base = args[i + 1]
        del args[i:i + 2]
    build = os.path.abspath(args[0])
    adds = int(args[1]) if len(args) > 1 else 30
    rounds = int(args[2]) if len(args) > 2 else 5
    program = os.path.join(build, "app", "ruvbase")
    preload = os.path.join(build, "bench", "libruv_nosync.so")
    work = tempfile.mkdtemp(prefix="ruvadd.", dir=base)
    synced, unsynced = [], []
    code = 0
    try:
        for _ in range(rounds):
            synced += one_round(program, work, None, adds, code)
            code += adds
            unsynced += one_round(program, work, preload, adds, code)
            code += adds
    finally:
        shutil.rmtree(work)
    print("%d adds each way, F10 to the message: with the sync %.2f ms, "
          "without %.2f ms (medians)"
          % (len(synced), median(synced) * 1000, median(unsynced) * 1000))


if __name__ == "__main__":
    main()
