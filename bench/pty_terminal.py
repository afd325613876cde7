"""ruvbase on a real terminal for the benchmarks: the program started on a
pseudo-terminal of 80 x 25, the keys sent to it and its output read back
until a marker, timed. Imported by the bench/*.py scripts."""
import fcntl
import os
import pty
import select
import struct
import termios
import time

F6 = b"\x1b[17~"
F9 = b"\x1b[20~"
F10 = b"\x1b[21~"
HOME = b"\x1b[H"
DOWN = b"\x1bOB"
ESC = b"\x1b"

# Seconds a marker is waited for, unless the call says otherwise.
LIMIT = float(os.environ.get("BENCH_LIMIT", "600"))


class Terminal:
    def __init__(self, program, work, preload=None):
        """Starts the program in the directory work on a pseudo-terminal;
        preload, when given, is LD_PRELOADed into it."""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(work)
            os.environ["TERM"] = "xterm-256color"
            os.environ["LANG"] = "C.UTF-8"
            if preload:
                os.environ["LD_PRELOAD"] = preload
            os.execv(program, [program])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ,
                    struct.pack("HHHH", 25, 80, 0, 0))

    def until(self, marker, limit=LIMIT, start=None, quiet=0.02):
        """Reads until marker is in what came since the call (no more than
        limit seconds of silence before it), then until quiet seconds of
        silence (none when 0). Returns (seconds from start, by default the
        call, to the marker; the bytes; the reads)."""
        start = time.perf_counter() if start is None else start
        seen_at = None
        data = bytearray()
        reads = 0
        while True:
            if seen_at is not None and quiet == 0:
                return seen_at - start, bytes(data), reads
            timeout = quiet if seen_at is not None else limit
            ready, _, _ = select.select([self.fd], [], [], timeout)
            if not ready:
                if seen_at is not None:
                    return seen_at - start, bytes(data), reads
                raise SystemExit("timed out waiting for %r; last bytes: %r"
                                 % (marker, bytes(data[-300:])))
            chunk = os.read(self.fd, 65536)
            if not chunk:
                raise SystemExit("program ended waiting for %r" % marker)
            data += chunk
            reads += 1
            if seen_at is None and marker in data:
                seen_at = time.perf_counter()

    def drain(self, quiet=0.05):
        """Reads whatever comes until quiet seconds of silence."""
        while select.select([self.fd], [], [], quiet)[0]:
            if not os.read(self.fd, 65536):
                return

    def send(self, keys, marker=None):
        """Sends the keys and reads until marker (or, without one, until
        the screen has been still for 100 ms after it moved)."""
        os.write(self.fd, keys)
        if marker is not None:
            return self.until(marker)
        moved = False
        while True:
            ready, _, _ = select.select([self.fd], [], [],
                                        0.1 if moved else LIMIT)
            if not ready:
                if moved:
                    return None
                raise SystemExit("no answer to %r" % keys)
            if not os.read(self.fd, 65536):
                raise SystemExit("program ended")
            moved = True

    def timed(self, keys, marker):
        """Sends the keys; (seconds from them to the marker, bytes sent to
        the terminal, reads they came in)."""
        start = time.perf_counter()
        os.write(self.fd, keys)
        _, data, reads = self.until(marker)
        # The marker came at the end of the run; the silence after it is
        # not part of the run.
        return time.perf_counter() - start - 0.02, len(data), reads

    def write(self, keys):
        os.write(self.fd, keys)

    def close(self, keys=ESC):
        """Sends the keys that end the program (Esc on the main menu) and
        waits for its end."""
        os.write(self.fd, keys)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def median(values):
    """The median (of an even count, the mean of the middle two)."""
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2
