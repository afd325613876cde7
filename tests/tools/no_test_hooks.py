#!/usr/bin/env python3
"""The programs carry no test code.

no_test_hooks.py --programs P... --product L... --testing L...
                 --test-objects O...

PROGRAMS are the programs the project ships or runs in its build (linked
with --gc-sections from code built with -ffunction-sections, so that a
function none of them calls is not in them), PRODUCT their libraries,
TESTING the test support libraries and TEST-OBJECTS the object files of the
tests, benchmarks and test programs. Two checks, both by the symbols that
nm reads:

- No program defines a symbol that the test support or the test-only
  sources define (test code linked into a program), but main and the
  runtime's reserved hooks (__lsan_default_options).
- Every function of the product libraries that test code calls is in a
  program, or inlined into product code (the debugging information of its
  object says so): a function that only tests call belongs in the test
  support.

Exit status 0 when both hold, 1 with a line for each fault, 2 when a file
cannot be read.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

STRONG = set("TDBRG")  # global definitions that are not weak or common
DIE = re.compile(r"^\s*<(\d+)><([0-9a-f]+)>: Abbrev Number: \d+ \((\w+)\)")
ATTRIBUTE = re.compile(r"^\s*<[0-9a-f]+>\s+(DW_AT_\w+)\s*:\s*(.*)$")
REFERENCE = re.compile(r"<0x([0-9a-f]+)>")
# The reference attributes of a subprogram's DIE that lead elsewhere than
# to its declaration or abstract origin.
NOT_DECLARATION_LINKS = {"DW_AT_type", "DW_AT_sibling", "DW_AT_object_pointer",
                         "DW_AT_containing_type"}
FORM = re.compile(r"^\([\w ]*\)\s*")


class Unreadable(Exception):
    pass


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise Unreadable(f"{' '.join(command)}: {result.stderr.strip()}")
    return result.stdout


def defined(files):
    """{symbol: (type, file, archive member or None)} of the definitions."""
    symbols = {}
    for path in files:
        for line in run(["nm", "--defined-only", "-A", path]).splitlines():
            # "lib.a:member.o:0000 T name" or "program:0000 T name"
            words = line.split()
            if len(words) != 3:
                continue
            where, kind, name = words
            parts = where[len(path) + 1:].split(":")
            member = parts[0] if len(parts) > 1 else None
            symbols.setdefault(name, (kind, path, member))
    return symbols


def undefined(files):
    names = set()
    for path in files:
        for line in run(["nm", "--undefined-only", path]).splitlines():
            words = line.split()
            if len(words) == 2 and words[0] == "U":
                names.add(words[1])
    return names


def inlined(object_file):
    """The linkage names of the functions that the object's code inlined
    somewhere (an abstract instance with DW_AT_inline 1 or 3)."""
    dump = run(["readelf", "--wide", "--debug-dump=info", object_file])
    dies, current = {}, None
    for line in dump.splitlines():
        match = DIE.match(line)
        if match:
            current = {}
            dies[int(match.group(2), 16)] = current
            continue
        match = ATTRIBUTE.match(line)
        if match and current is not None:
            current[match.group(1)] = match.group(2)

    def linkage_name(die, depth=0):
        value = die.get("DW_AT_linkage_name") or die.get(
            "DW_AT_MIPS_linkage_name")
        if value:
            return value.rsplit(": ", 1)[-1].strip()
        # An abstract instance without its own linkage name has it on the
        # declaration it completes or the instance it comes from: the DIE
        # one of its attributes refers to, other than the ones that name
        # its type, its sibling or its parameters.
        for link, text in die.items():
            if link in NOT_DECLARATION_LINKS:
                continue
            ref = REFERENCE.search(text)
            if ref and depth < 4 and int(ref.group(1), 16) in dies:
                return linkage_name(dies[int(ref.group(1), 16)], depth + 1)
        return None

    names = set()
    for die in dies.values():
        # "(implicit_const) 1	(inlined)": the form, if shown, then 0..3.
        value = FORM.sub("", die.get("DW_AT_inline", "")).split()
        if value and value[0] in ("1", "3"):
            name = linkage_name(die)
            if name:
                names.add(name)
    return names


def demangled(names):
    if not names:
        return {}
    out = run(["c++filt"] + sorted(names)).splitlines()
    return dict(zip(sorted(names), out))


def check(args):
    faults = []
    in_programs = set()
    for program in args.programs:
        in_programs |= set(defined([program]))

    # Test code linked into a program.
    # Each program has its own main, and names reserved to the implementation
    # (the sanitizers' __lsan_default_options) are the runtime's hooks that
    # a program and a test program may each define.
    test_code = {name: where for name, where in
                 defined(args.testing + args.test_objects).items()
                 if where[0] in STRONG and name != "main"
                 and not name.startswith("__")}
    carried = sorted(set(test_code) & in_programs)
    names = demangled(carried)
    for name in carried:
        _, path, member = test_code[name]
        source = f"{os.path.basename(path)}({member})" if member else path
        faults.append(f"a program carries {names[name]}, test code from "
                      f"{source}")

    # Functions of the product that only tests call.
    product = {name: where for name, where in defined(args.product).items()
               if where[0] == "T"}
    called = undefined(args.testing + args.test_objects)
    suspects = {name: product[name] for name in called & set(product)
                if name not in in_programs}
    by_object = {}
    for name, (_, library, member) in suspects.items():
        by_object.setdefault((library, member), []).append(name)
    test_only = []
    with tempfile.TemporaryDirectory() as scratch:
        for (library, member), symbols in sorted(by_object.items()):
            object_file = library
            if member:
                object_file = os.path.join(scratch, member)
                with open(object_file, "wb") as f:
                    f.write(subprocess.run(["ar", "p", library, member],
                                           capture_output=True,
                                           check=True).stdout)
            used = inlined(object_file)
            test_only += [(name, library, member) for name in symbols
                          if name not in used]
    names = demangled([name for name, _, _ in test_only])
    for name, library, member in sorted(test_only):
        faults.append(f"{names[name]} ({os.path.basename(library)}({member})) "
                      "is called only by tests: it belongs in the test "
                      "support")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"no_test_hooks: {len(args.programs)} programs, "
          f"{len(test_code)} symbols of test code, none in a program; "
          f"{len(called & set(product))} product functions that tests call, "
          "each also called by product code")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("programs", "product", "testing", "test-objects"):
        parser.add_argument("--" + option, nargs="+", default=[],
                            required=option != "testing")
    args = parser.parse_args(argv[1:])
    # CMake hands a target's objects over as one ;-separated argument.
    for option in ("programs", "product", "testing", "test_objects"):
        setattr(args, option, [path for argument in getattr(args, option)
                               for path in argument.split(";") if path])
    try:
        return check(args)
    except (Unreadable, OSError, subprocess.CalledProcessError) as error:
        print(f"no_test_hooks: {error}")
        return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
