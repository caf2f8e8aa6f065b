#!/usr/bin/env python3
"""Compares the dynamic symbols libdalv.so defines with the committed lists.

Usage: check_exports.py LIBRARY LIST_FOLDER VERSION_NODE

Fails on a listed name that is missing, of the wrong kind (function or
data) or not the default version of VERSION_NODE, and on any defined export
that is neither listed, part of the SQLite C API, nor the node itself."""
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
    """name -> (nm kind, version): "DALV_1" for name@@DALV_1 (the default
    version), "DALV_1 (hidden)" for name@DALV_1, "" when unversioned."""
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 3:
            continue
        name, _, version = parts[2].partition("@")
        if version.startswith("@"):
            version = version[1:]
        elif version:
            version += " (hidden)"
        found[name] = (parts[1], version)
    return found


def main():
    library, folder, node = sys.argv[1], sys.argv[2], sys.argv[3]
    wanted = read_lists(folder)
    found = read_exports(library)
    problems = []
    for name, kind in sorted(wanted.items()):
        if name not in found:
            problems.append(f"missing export: {name}")
            continue
        nm_kind = found[name][0]
        if nm_kind not in (FUNC_KINDS if kind == "func" else DATA_KINDS):
            problems.append(f"{name}: listed as {kind}, exported as '{nm_kind}'")
    for name, (_, version) in sorted(found.items()):
        if name == node:
            continue
        if name not in wanted and not name.startswith("sqlite3_"):
            problems.append(f"unexpected export: {name}")
        elif version != node:
            problems.append(f"{name}: version '{version}', not {node}")
    sqlite = [n for n in found if n.startswith("sqlite3_")]
    if "sqlite3_open_v2" not in found:
        problems.append("the SQLite C API is not exported")
    for p in problems:
        print(p)
    print(f"{len(wanted)} listed exports, {len(sqlite)} SQLite exports, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
