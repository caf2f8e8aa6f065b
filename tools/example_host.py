#!/usr/bin/env python3
"""Example host: loads libdalv.so, builds the reference well, runs it and
prints the run results, the rod loading at the taper boundaries and the pump,
and a text plot of the measured and predicted surface and pump cards.

The measured card is the predicted surface card of a first run, resampled to
200 points, unless --card names a measured-card text file (such as
examples/reference_well_card.txt, this well's card).  Exits with 1 when the
design cannot be built or run."""
import argparse
import ctypes
import sys

import libdalv
import reference_well

# Result slots as printed: field, label, unit, format.
RESULT_ROWS = (
    ("rodWeightAir", "rod weight in air", "lb", "{:,.1f}"),
    ("rodWeightBuoyant", "rod weight in fluid (Rwf)", "lb", "{:,.1f}"),
    ("roundTripTime", "wave round-trip time", "s", "{:.5f}"),
    ("meanWaveVelocity", "mean wave velocity", "ft/s", "{:,.1f}"),
    ("kr", "rod spring constant Kr", "lb/in", "{:.3f}"),
    ("kt", "tubing constant, anchor to pump", "lb/in", "{:.3f}"),
    ("ktPump", "tubing constant, surface to pump", "lb/in", "{:.3f}"),
    ("foMax", "Fo, fluid level at the pump", "lb", "{:,.2f}"),
    ("foOverSkr", "Fo / Skr", "", "{:.5f}"),
    ("nOverNo", "N / No", "", "{:.6f}"),
    ("skr", "Skr", "lb", "{:,.1f}"),
    ("surfaceStroke", "surface stroke", "in", "{:.3f}"),
    ("pumpStroke", "pump stroke", "in", "{:.3f}"),
    ("pumpPosMin", "lowest pump position", "in", "{:.3f}"),
    ("pumpPosMax", "highest pump position", "in", "{:.3f}"),
    ("productionBblPerDay", "pump displacement", "bbl/day", "{:,.2f}"),
    ("gallonsPerStroke", "displacement a stroke", "gal", "{:.4f}"),
    ("slippage", "plunger slippage", "bbl/day", "{:.3f}"),
)

PLOT_WIDTH, PLOT_HEIGHT = 64, 20


def array(n):
    return (ctypes.c_double * n)()


def card(lib, getter, count):
    pos, load = array(count), array(count)
    if count <= 0 or getter(lib.h, pos, load) != 1:
        return [], []
    return list(pos), list(load)


def load_card_file(lib, h, path):
    """The measured card from a card text file through the library's reader;
    the upscaled card takes a new design's 23 position and 50 load terms."""
    if lib.LoadDynFromFile(h, path.encode()) != 1:
        print(f"error: {path} could not be loaded as a measured card", file=sys.stderr)
        return False
    return True


def print_results(r, ro):
    print(f"RunDesign took {r.runTimeMs} ms: MEAS {ro.nodeCountMeas} nodes x "
          f"{ro.pointCountMeas} points, UPSC {ro.nodeCountUpsc} x {ro.pointCountUpsc}, "
          f"PRED {ro.nodeCountPred} x {ro.pointCountPred}")
    print()
    print(f"{'Run results':44}{'diagnostic':>14}{'predictive':>14}")
    for field, label, unit, fmt in RESULT_ROWS:
        values = [fmt.format(getattr(block, field)) for block in (r.diag, r.pred)]
        print(f"  {label:33}{unit:>9}{values[0]:>14}{values[1]:>14}")
    print(f"  {'Fo of the predictive values':33}{'lb':>9}{r.fo:>14,.2f}")
    print(f"  {'pump intake pressure':33}{'psi':>9}{r.pumpIntakePressure:>14,.1f}")
    print(f"  {'pump discharge pressure':33}{'psi':>9}{r.pumpDischargePressure:>14,.1f}")
    print(f"  {'pump events 1..4':33}{'step':>9}"
          + "".join(f"{s:>7}" for s in r.pumpEventStep))


def taper_bottoms(lib, h, count_fn, get_fn):
    n = count_fn(h)
    tapers = (libdalv.TaperBase * max(n, 1))()
    if n <= 0 or get_fn(h, tapers) != 1:
        return []
    bottoms, depth = [], 0.0
    for t in tapers[:n]:
        if t.L > 0:
            depth += t.L
            bottoms.append(depth)
    return bottoms


def print_rod_loading(lib, h, name, count_fn, get_fn, bottoms):
    n = count_fn(h)
    cols = [array(n) for _ in range(5)]
    if get_fn(h, *cols) != 1:
        print(f"  {name}: no rod loading")
        return
    depth, high, low, high_pct, low_pct = (list(c) for c in cols)
    rows = [0]
    for b in bottoms[:-1]:
        at = [i for i in range(n) if abs(depth[i] - b) < 1e-6]
        rows += at + [i + 1 for i in at if i + 1 < n]
    rows.append(n - 1)
    for i in sorted(set(rows)):
        where = "surface" if i == 0 else "pump" if i == n - 1 else f"node {i}"
        print(f"  {name:5} {where:9}{depth[i]:>9,.1f}{high[i]:>11,.1f}{low[i]:>11,.1f}"
              f"{high_pct[i]:>9.2f}{low_pct[i]:>9.2f}")


def plot(cards):
    """The cards as one text plot, load over position."""
    points = [(x, y) for _, xs, ys in cards for x, y in zip(xs, ys)]
    if not points:
        return
    x0, x1 = min(p[0] for p in points), max(p[0] for p in points)
    y0, y1 = min(p[1] for p in points), max(p[1] for p in points)
    sx = (PLOT_WIDTH - 1) / ((x1 - x0) or 1.0)
    sy = (PLOT_HEIGHT - 1) / ((y1 - y0) or 1.0)
    grid = [[" "] * PLOT_WIDTH for _ in range(PLOT_HEIGHT)]
    for mark, xs, ys in cards:
        cells = set()
        n = len(xs)
        for i in range(n):  # each card is a closed loop
            xa, ya, xb, yb = xs[i], ys[i], xs[(i + 1) % n], ys[(i + 1) % n]
            steps = 1 + int(max(abs(xb - xa) * sx, abs(yb - ya) * sy))
            for k in range(steps + 1):
                f = k / steps
                cells.add((round((xa + f * (xb - xa) - x0) * sx),
                           round((y1 - (ya + f * (yb - ya))) * sy)))
        for c, r in cells:
            grid[r][c] = mark if grid[r][c] in (" ", mark) else "*"
    print(f"{y1:>9,.0f} lb +" + "-" * PLOT_WIDTH + "+")
    for row in grid:
        print(" " * 13 + "|" + "".join(row) + "|")
    print(f"{y0:>9,.0f} lb +" + "-" * PLOT_WIDTH + "+")
    print(" " * 14 + f"{x0:.1f} in".ljust(PLOT_WIDTH - 8) + f"{x1:.1f} in".rjust(8))
    print(" " * 14 + "m measured surface, p predicted surface, "
          "M measured pump, P predicted pump, * both")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--library", help="path of libdalv.so (default: build/libdalv.so)")
    parser.add_argument("--card", help="measured-card text file to load in place of the "
                                       "resampled predicted card")
    args = parser.parse_args()

    lib = libdalv.load(args.library)
    on_log = libdalv.LogCallback(
        lambda line: print("dalv: " + line.decode(errors="replace"), file=sys.stderr))
    lib.SetLoggingCallback(on_log)
    h = lib.CreateDalvObj()
    if not h:
        return 1
    lib.h = h
    try:
        version = (ctypes.c_int32 * 4)()
        lib.GetDalvVersion(h, version)
        lib.SetClientVersion(h, b"example-host", 1, 0, 0, 0)
        lib.SetDesignTitle(h, b"Reference well")
        print("libdalv %d.%d.%d.%d" % tuple(version))
        print(f"Reference well: API rod {reference_well.ROD_NUMBER} for a "
              f"{reference_well.PLUNGER} in plunger over {reference_well.LENGTH:,.0f} ft, "
              f"no tubing, SG {reference_well.SG}, fluid level at the pump, "
              f"{reference_well.SPM} spm, default conventional unit")
        if not reference_well.set_well(lib, h):
            print("error: the reference well could not be set", file=sys.stderr)
            return 1
        if args.card:
            loaded = load_card_file(lib, h, args.card)
            source = args.card
        else:
            measured = reference_well.measured_card(lib, h)
            loaded = measured is not None and reference_well.load_measured_card(lib, h, *measured)
            source = "the predicted surface card resampled to 200 points"
        if not loaded:
            print("error: no measured card", file=sys.stderr)
            return 1
        print(f"Measured card: {source}")
        if lib.RunDesign(h) != 1:
            print("error: RunDesign failed (see the dalv: lines)", file=sys.stderr)
            return 1

        print_results(lib.GetWaveResults(h), lib.GetWaveParamsReadOnly(h))
        print()
        print(f"{'Rod loading':17}{'depth ft':>9}{'max lb':>11}{'min lb':>11}"
              f"{'max %':>9}{'min %':>9}")
        for name, side, count_fn, get_fn in (
                ("MEAS", "Diag", lib.GetMeasuredRodLoadingCount, lib.GetMeasuredRodLoading),
                ("PRED", "Pred", lib.GetPredRodLoadingCount, lib.GetPredRodLoading)):
            bottoms = taper_bottoms(lib, h, getattr(lib, f"Get{side}TaperCount"),
                                    getattr(lib, f"Get{side}Tapers"))
            print_rod_loading(lib, h, name, count_fn, get_fn, bottoms)
        print("  (API-table rods carry no tensile strength, so their loading reads 0 %)")
        print()

        m, p = lib.GetMeasuredDynoPointCount(h), lib.GetPredDynoPointCount(h)
        plot([("m", *card(lib, lib.GetMeasuredDyno, m)), ("p", *card(lib, lib.GetPredDyno, p)),
              ("M", *card(lib, lib.GetMeasuredPump, m)), ("P", *card(lib, lib.GetPredPump, p))])
    finally:
        lib.DeleteDalvObj(h)
        lib.SetLoggingCallback(libdalv.NO_LOG_CALLBACK)
    return 0


if __name__ == "__main__":
    sys.exit(main())
