#!/usr/bin/env python3
"""Figures of ruvbase on a data base on a server drive, on a real terminal
(a pseudo-terminal of 80 x 25): the open (F10 on the DATA BASE Entry Panel
to "Successfully Opened") and every key of the browse list in name order
(from the key sent to the last byte the program writes for it, the end
being 40 ms without output).

    bench/server_figures.py build/release/app/ruvbase NAME [COUNT] [ROUNDS]

The server is the one of libpq's environment (PGHOST, PGDATABASE and the
rest; e.g. scripts/test-server start DIR, then source DIR/env); the drive
S is mapped to it unless RUVBASE_DRIVE_S says otherwise. The data base
NAME is made with CREATE and loaded with COUNT customers (default
1,000,000: codes unique and scattered, 5,000 last names and twelve first
names, so long runs of equal name keys, random zips) by one INSERT on the
server when it does not exist yet; it stays. Each round starts the
program, opens the data base, and runs the keys; the figures are the
medians over the rounds (default 5) and the slowest key of each kind.
Run by hand.
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from pty_terminal import DOWN, ESC, F6, F9, F10, HOME, Terminal, median

UP = b"\x1bOA"
END = b"\x1b[F"
PGDN = b"\x1b[6~"
PGUP = b"\x1b[5~"
TAB = b"\t"
BTAB = b"\x1b[Z"
QUIET = 0.04


def sql(statement):
    return subprocess.run(["psql", "-X", "-q", "-tA", "-c", statement],
                          check=True, capture_output=True,
                          text=True).stdout.strip()


def open_panel(term, name):
    """On the DATA BASE Entry Panel: drive S, directory \\, the name."""
    term.until(b'"Esc"-ABORT', 10)
    for keys in (BTAB, BTAB, b"S", TAB, HOME, F6, b"\\", TAB, HOME, F6,
                 name.encode()):
        term.write(keys)
        term.drain(0.02)


def make_base(program, work, name, count):
    schema = name.lower()
    if sql("SELECT count(*) FROM pg_namespace WHERE nspname = '%s'"
           % schema) == "1":
        return
    term = Terminal(program, work)
    open_panel(term, name)
    term.write(F10)
    term.until(b'"ENTER"-CREATE', 10)
    term.write(b"\r")
    term.until(b"Leave RUV-BASE", 10)
    term.close()
    started = time.perf_counter()
    firsts = ", ".join("'%s'" % f for f in (
        "John", "Mary", "Peter", "Anna", "Paul", "Susan", "Linda", "Mark",
        "Ruth", "Carl", "Emma", "Hans"))
    sql(("WITH n AS (SELECT i,"
         " 'C' || lpad(((i::bigint * 2654435761) %% 100000000)::text, 8, '0')"
         " AS code, 'Last' || lpad((i::bigint * 7919 %% 5000)::text, 4, '0') AS last,"
         " (ARRAY[%s])[1 + i %% 12] AS first,"
         " lpad(((i::bigint * 48271) %% 100000)::text, 5, '0') AS zip"
         " FROM generate_series(1, %d) i),"
         " added AS (INSERT INTO %s.customers (cust_code, date, last_name,"
         " first_name, company, street, city_state, zip, bus_phone,"
         " home_phone, comments, attn, spare, code_key, name_key, zip_key)"
         " SELECT code, '03/05/1990', last, first, 'Company ' || i,"
         " i || ' Main St.', 'Springfield, IL', zip, '', '', '', 'N', '',"
         " convert_to(code, 'UTF8'),"
         " convert_to(upper(rpad(last, 15) || first), 'UTF8'),"
         " convert_to(zip, 'UTF8') FROM n RETURNING 1)"
         " UPDATE %s.live_count SET live = (SELECT count(*) FROM added)")
        % (firsts, count, schema, schema))
    sql("VACUUM ANALYZE %s.customers" % schema)
    print("loaded %d customers in %.1f s" % (count, time.perf_counter() -
                                              started))


def key_time(term, keys):
    """Sends the keys; seconds from them to the last byte written for them
    (QUIET seconds of silence after it)."""
    sent = time.perf_counter()
    term.write(keys)
    last = None
    while True:
        ready, _, _ = select.select([term.fd], [], [],
                                    QUIET if last else 10)
        if not ready:
            if last is None:
                raise SystemExit("no answer to %r" % keys)
            return last - sent
        if not os.read(term.fd, 65536):
            raise SystemExit("program ended")
        last = time.perf_counter()


# The keys of a round, each with the name it is counted under.
def browse_plan():
    plan = [("Down", DOWN)] * 30
    plan += [("PgDn", PGDN)] * 60
    plan += [("PgUp", PGUP)] * 60
    plan += [("Up", UP)] * 30
    plan += [("End", END)]
    plan += [("PgUp", PGUP)] * 20
    plan += [("Home", HOME)]
    plan += [("PgDn", PGDN)] * 20
    plan += [("End", END), ("Home", HOME)]
    return plan


def main():
    program = os.path.abspath(sys.argv[1])
    name = sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    os.environ.setdefault("RUVBASE_DRIVE_S", "postgresql:///%s?host=%s" % (
        os.environ.get("PGDATABASE", ""), os.environ.get("PGHOST", "")))
    work = tempfile.mkdtemp(prefix="ruvsrv.")
    make_base(program, work, name, count)
    opens = []
    keys = {}
    for _ in range(rounds):
        term = Terminal(program, work)
        open_panel(term, name)
        sent = time.perf_counter()
        term.write(F10)
        took, _, _ = term.until(b"Successfully Opened", 10, start=sent,
                                quiet=0)
        opens.append(took)
        term.until(b"Leave RUV-BASE", 10)
        term.drain()
        for k, marker in ((b"l", b"List To Screen"), (b"s", b"Customer Name"),
                          (b"n", b"Customer Code     Customer Name")):
            term.write(k)
            term.until(marker, 30)
        term.drain()
        for kind, k in browse_plan():
            keys.setdefault(kind, []).append(key_time(term, k))
        term.write(ESC)
        term.until(b"Leave SORT Menu", 10)
        term.write(F9)
        term.until(b"Leave RUV-BASE", 10)
        term.close()
    shutil.rmtree(work)
    print("data base %s, %s customers, %d rounds" % (
        name, sql("SELECT live FROM %s.live_count" % name.lower()), rounds))
    print("open (F10 to \"Successfully Opened\"): median %.1f ms, max %.1f ms"
          % (median(opens) * 1000, max(opens) * 1000))
    for kind, times in keys.items():
        print("%-5s %4d keys: median %.2f ms, max %.2f ms" % (
            kind, len(times), median(times) * 1000, max(times) * 1000))


if __name__ == "__main__":
    main()
