#!/usr/bin/env python3
"""Compares the dynamic symbols libdalv.so defines with the committed lists.

Fails on a listed name that is missing or of the wrong kind (function or
data), and on any defined export that is neither listed nor part of the
SQLite C API."""
import pathlib
import re
import subprocess
import sys

FUNC_KINDS = {"T", "W", "i"}
DATA_KINDS = {"B", "D", "R", "V", "G", "S"}


def read_lists(folder):
    wanted = {}
    for path in sorted(pathlib.Path(folder).glob("*.txt")):
        for number, raw in enumerate(path.read_text().splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            m = re.fullmatch(r"(func|data)\s+([A-Za-z_][A-Za-z0-9_]*)", line)
            if not m:
                sys.exit(f"{path}:{number}: cannot read '{raw}'")
            if m.group(2) in wanted:
                sys.exit(f"{path}:{number}: {m.group(2)} listed twice")
            wanted[m.group(2)] = m.group(1)
    return wanted


def read_exports(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            found[parts[2].split("@", 1)[0]] = parts[1]
    return found


def main():
    library, folder = sys.argv[1], sys.argv[2]
    wanted = read_lists(folder)
    found = read_exports(library)
    problems = []
    for name, kind in sorted(wanted.items()):
        if name not in found:
            problems.append(f"missing export: {name}")
        elif found[name] not in (FUNC_KINDS if kind == "func" else DATA_KINDS):
            problems.append(f"{name}: listed as {kind}, exported as '{found[name]}'")
    for name in sorted(found):
        if name not in wanted and not name.startswith("sqlite3_"):
            problems.append(f"unexpected export: {name}")
    sqlite = [n for n in found if n.startswith("sqlite3_")]
    if "sqlite3_open_v2" not in found:
        problems.append("the SQLite C API is not exported")
    for p in problems:
        print(p)
    print(f"{len(wanted)} listed exports, {len(sqlite)} SQLite exports, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
