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
import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

F10 = b"\x1b[21~"


def read_until(fd, marker, timeout=10.0):
    """Reads until marker is in the output; the time it was seen."""
    data = bytearray()
    end = time.perf_counter() + timeout
    while marker not in data:
        ready, _, _ = select.select([fd], [], [], max(0, end - time.perf_counter()))
        if not ready:
            raise SystemExit("timed out waiting for %r" % marker)
        chunk = os.read(fd, 65536)
        if not chunk:
            raise SystemExit("program ended")
        data += chunk
    return time.perf_counter()


def drain(fd, quiet=0.05):
    while select.select([fd], [], [], quiet)[0]:
        if not os.read(fd, 65536):
            return


def one_round(program, work, preload, adds, first_code):
    """Adds customers one after another; seconds from each F10 to its
    message."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        if preload:
            os.environ["LD_PRELOAD"] = preload
        os.execv(program, [program])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    read_until(fd, b'"Esc"-ABORT')
    # The data base of the panel, no backup: Down to the backup drive, "Z",
    # F10; a new one is created with Enter, an existing one opens.
    os.write(fd, b"\x1bOB")
    os.write(fd, b"Z")
    os.write(fd, F10)
    drain(fd, 0.3)
    os.write(fd, b"\r")
    drain(fd, 0.3)
    os.write(fd, b"a")
    read_until(fd, b"ADD Records")
    drain(fd)
    times = []
    for i in range(adds):
        os.write(fd, b"S%07d" % (first_code + i))
        drain(fd, 0.02)
        sent = time.perf_counter()
        os.write(fd, F10)
        times.append(read_until(fd, b"Successfully Written") - sent)
        drain(fd, 0.02)
    os.write(fd, b"\x1b")
    drain(fd, 0.2)
    os.write(fd, b"\x1b")
    os.waitpid(pid, 0)
    os.close(fd)
    return times


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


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
