#!/usr/bin/env python3
"""Fails when libdalv.so imports any of the named functions.

Some calls change state that the whole host process shares (umask, for one:
another thread's new files would get the wrong mode); the library must not
make them at all, so they must not appear among its undefined symbols."""
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_imports.py LIBRARY NAME...")
    library, banned = sys.argv[1], set(sys.argv[2:])
    out = subprocess.run(["nm", "-D", "--undefined-only", library], check=True,
                         capture_output=True, text=True).stdout
    imported = {line.split()[-1].split("@", 1)[0] for line in out.splitlines() if line.split()}
    found = sorted(banned & imported)
    if found:
        sys.exit(f"{library} imports {', '.join(found)}")
    print(f"{library} imports none of {', '.join(sorted(banned))}")


if __name__ == "__main__":
    main()
