#!/usr/bin/env python3
"""Example host: loads libdalv.so, creates a design and prints it."""
import argparse
import ctypes
import sys

import libdalv


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", help="path of libdalv.so (default: build/libdalv.so)")
    args = parser.parse_args()

    lib = libdalv.load(args.library)
    on_log = libdalv.LogCallback(lambda line: print(line.decode(errors="replace")))
    lib.SetLoggingCallback(on_log)

    h = lib.CreateDalvObj()
    if not h:
        return 1
    try:
        version = (ctypes.c_int32 * 4)()
        lib.GetDalvVersion(h, version)
        print("libdalv version %d.%d.%d.%d" % tuple(version))
        lib.SetClientVersion(h, b"example-host", 1, 0, 0, 0)
        lib.SetDesignTitle(h, b"Example design")
        lib.SetComment(h, b"Created by tools/example_host.py")
        print("title:   %s" % lib.GetDesignTitle(h).decode())
        print("comment: %s" % lib.GetComment(h).decode())
        lib.PrintDalvObj(h)
    finally:
        lib.DeleteDalvObj(h)
        lib.SetLoggingCallback(libdalv.NO_LOG_CALLBACK)
    return 0


if __name__ == "__main__":
    sys.exit(main())
