#!/usr/bin/env python3
"""What a kill leaves behind: each command of ruvbase-tool that writes a
file (labels, list, export in each format, import into a new and into an
existing data base) is started KILLS times in a fresh copy of a folder
and ended with SIGKILL at a random moment of its run (uniform over the
time an undisturbed run takes, and a little beyond). After each kill the
folder, and the command's own TMPDIR, must hold nothing but the data base's
files and the output, and an output that is there must be the complete
one (the same bytes as an undisturbed run's; a data base the same
customers). Counts the runs that left something else, and those after
which the next undisturbed run of the command still leaves something else
(a work file or folder that a killed run could only leave under a lock is
removed by the next run).

    bench/kill_bench.py TOOL [KILLS] [COUNT] [COMMAND...]

TOOL is the ruvbase-tool to try; COUNT customers (default 23000) are
imported into the data base first. COMMAND picks some of labels, list,
csv, json, vcard, sqlite, import-new, import-old (default all). Run by
hand; the folders are made in a temporary directory and removed.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DB_FILES = {"CUST.DAT", "CUST.IXC", "CUST.IXN", "CUST.IXZ"}


def make_csv(path, count, first=0):
    with open(path, "w") as out:
        out.write("CustCode,LastName,FirstName,Company,Street,CityState,Zip\n")
        for i in range(first, first + count):
            out.write("C%07d,NAME%d,FIRST%d,COMPANY %d,%d MAIN ST,"
                      "SPRINGFIELD IL,%05d\n"
                      % (i, i % 9973, i % 97, i % 5000, i % 9999,
                         (i * 7919) % 100000))


def commands(tool):
    """name: (arguments, output file or None for the data base)."""
    return {
        "labels": ([tool, "labels", "CUST.DAT", "--sheet", "L7160", "-o",
                    "out.pdf"], "out.pdf"),
        "list": ([tool, "list", "CUST.DAT", "-o", "out.pdf"], "out.pdf"),
        "csv": ([tool, "export", "CUST.DAT", "out.csv"], "out.csv"),
        "json": ([tool, "export", "CUST.DAT", "out.json", "--format",
                  "json"], "out.json"),
        "vcard": ([tool, "export", "CUST.DAT", "out.vcf", "--format",
                   "vcard"], "out.vcf"),
        "sqlite": ([tool, "export", "CUST.DAT", "out.db", "--format",
                    "sqlite"], "out.db"),
        "import-new": ([tool, "import", "NEW.DAT", "in.csv"], None),
        "import-old": ([tool, "import", "CUST.DAT", "more.csv"], None),
    }


def run(arguments, folder, env):
    start = time.perf_counter()
    subprocess.run(arguments, cwd=folder, env=env, check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def read(path):
    with open(path, "rb") as f:
        return f.read()


def exported(tool, folder, base):
    out = subprocess.run([tool, "export", base, "-"], cwd=folder,
                         capture_output=True, check=False)
    return out.stdout if out.returncode == 0 else None


def main():
    tool = os.path.abspath(sys.argv[1])
    kills = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 23000
    chosen = sys.argv[4:] or list(commands(tool))
    top = tempfile.mkdtemp(prefix="ruvbase-kill-")
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    try:
        seed = os.path.join(top, "seed")
        os.mkdir(seed)
        make_csv(os.path.join(seed, "in.csv"), count)
        make_csv(os.path.join(seed, "more.csv"), count, first=count)
        subprocess.run([tool, "import", "-q", "CUST.DAT", "in.csv"],
                       cwd=seed, check=True, env=env)
        table = commands(tool)
        print("%-11s %6s %9s %10s %11s %15s" %
              ("command", "kills", "run (s)", "leftovers", "incomplete",
               "after next run"))
        for name in chosen:
            arguments, output = table[name]
            # An undisturbed run: how long it takes and what it makes.
            ref = os.path.join(top, "ref-" + name)
            shutil.copytree(seed, ref)
            took = min(run(arguments, ref, env) for _ in range(3)) \
                if name != "import-old" else run(arguments, ref, env)
            if output is not None:
                want = read(os.path.join(ref, output))
                want_files = set(os.listdir(seed)) | {output}
            else:
                base = "NEW.DAT" if name == "import-new" else "CUST.DAT"
                want = exported(tool, ref, base)
                want_files = set(os.listdir(ref))
            leftovers = incomplete = remaining = 0
            rng = random.Random(name)
            for k in range(kills):
                folder = os.path.join(top, "run")
                shutil.rmtree(folder, ignore_errors=True)
                shutil.copytree(seed, folder)
                tmp = os.path.join(top, "tmp")
                shutil.rmtree(tmp, ignore_errors=True)
                os.mkdir(tmp)
                before = set(os.listdir(folder))
                p = subprocess.Popen(arguments, cwd=folder,
                                     env=dict(env, TMPDIR=tmp),
                                     stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
                time.sleep(rng.uniform(0, took * 1.1))
                p.send_signal(signal.SIGKILL)
                p.wait()
                files = set(os.listdir(folder))
                extra = (files - before - want_files) | set(os.listdir(tmp))
                if name == "import-new" and files != before and \
                        files != want_files:
                    extra |= files ^ want_files
                if extra:
                    leftovers += 1
                if output is not None and output in files:
                    if read(os.path.join(folder, output)) != want:
                        incomplete += 1
                elif name == "import-new" and "NEW.DAT" in files:
                    if exported(tool, folder, "NEW.DAT") != want:
                        incomplete += 1
                if extra:
                    run(arguments, folder, dict(env, TMPDIR=tmp))
                    files = set(os.listdir(folder))
                    if (files - before - want_files) | set(os.listdir(tmp)):
                        remaining += 1
            print("%-11s %6d %9.3f %10d %11d %15d" %
                  (name, kills, took, leftovers, incomplete, remaining),
                  flush=True)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
