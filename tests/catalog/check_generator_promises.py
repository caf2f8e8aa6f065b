#!/usr/bin/env python3
"""Breaks one promise of the pumping-unit catalogue at a time and checks that
the generator refuses it, also under python -O (which strips assert
statements): check() raises BrokenPromise, and main() exits with a message
and writes nothing.

Usage: check_generator_promises.py GENERATOR SCRATCH_FOLDER"""
import copy
import importlib.util
import os
import sys


def load(path):
    spec = importlib.util.spec_from_file_location("gen_pumping_units", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def drop_last_unit(cat):
    cat.units.pop()


def repeat_a_unit_name(cat):
    cat.texts["unitNames"][1] = cat.texts["unitNames"][0]


def six_crank_holes(cat):
    cat.units[5].holes = 6


def main():
    gen, scratch = load(sys.argv[1]), sys.argv[2]
    failures = []
    good = gen.build(gen.Pcg32(gen.SEED))
    gen.check(copy.deepcopy(good))  # the catalogue as built keeps every promise
    for breaks in (drop_last_unit, repeat_a_unit_name, six_crank_holes):
        cat = copy.deepcopy(good)
        breaks(cat)
        try:
            gen.check(cat)
            failures.append(f"{breaks.__name__}: check() accepted the broken catalogue")
        except gen.BrokenPromise as broken:
            if not str(broken):
                failures.append(f"{breaks.__name__}: the refusal carries no message")
    # The whole program: a broken catalogue ends it with a message, no file.
    output = os.path.join(scratch, "PumpingUnitTable.broken.cpp")
    if os.path.exists(output):
        os.remove(output)
    broken = copy.deepcopy(good)
    six_crank_holes(broken)
    gen.build = lambda rng: broken
    sys.argv = [sys.argv[1], "--output", output, "--quiet"]
    try:
        gen.main()
        failures.append("main() returned on a broken catalogue")
    except SystemExit as stop:
        if not isinstance(stop.code, str) or "broken promise" not in stop.code:
            failures.append(f"main() stopped without the promise's message: {stop.code!r}")
    if os.path.exists(output):
        failures.append("main() wrote a broken catalogue")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
