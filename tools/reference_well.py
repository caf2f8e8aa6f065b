"""The reference well on a design through libdalv's C interface, for the
example host and the host tests (the C++ tests and benchmarks build the same
well in tests/support/ReferenceWell.h).

API rod 76 for a 1.25 in plunger over 7,000 ft (2,150 ft of 7/8 in and
4,850 ft of 3/4 in steel rods), no tubing, fluid SG 1 with the fluid level at
the pump, no tubing or casing pressure, a 1.25 x 48 in plunger with a
0.005 in fit in a 1 cp fluid, 9.54 spm, damping 0.2 up and down on both
sides, fillage 1, the polished rod moved by the default conventional unit,
1,000 upscaled points.  Its measured card is the predicted surface card of a
first run, resampled to 200 points."""
import ctypes
import math

ROD_NUMBER = 76
PLUNGER = 1.25        # in
LENGTH = 7000.0       # ft
SG = 1.0
SPM = 9.54
MEASURED_POINTS = 200
UPSCALED_POINTS = 1000
# Fluid load on the plunger with the fluid level at the pump, lb.
FO = 0.433 * SG * LENGTH * math.pi * PLUNGER * PLUNGER / 4.0


def doubles(values):
    return (ctypes.c_double * len(values))(*values)


def resample(values, n):
    """One stroke of values at equally spaced stroke fractions, resampled at
    n such fractions by linear interpolation between neighbours (the stroke
    repeats, so the last point leads back to the first)."""
    count = len(values)
    out = []
    for i in range(n):
        at = i * count / n
        j = min(int(at), count - 1)
        f = at - j
        out.append(values[j] + f * (values[(j + 1) % count] - values[j]))
    return out


def set_well(lib, h, upscaled_points=UPSCALED_POINTS, pumping_unit=True):
    """Rods, fluid, pump and damping on both sides, and the upscaled point
    count (None: the design's own).  The polished rod is moved by the
    pumping unit, or with pumping_unit False by the measured card's Fourier
    series.  True when every setter took its values."""
    ok = lib.SetDiagApiTaperByNumber(h, ROD_NUMBER, PLUNGER, LENGTH) == 1
    ok = lib.SetPredApiTaperByNumber(h, ROD_NUMBER, PLUNGER, LENGTH) == 1 and ok
    p = lib.GetWaveParams(h)
    for side in ("Diag", "Pred"):
        setattr(p, "spm" + side, SPM)
        setattr(p, "sgFluid" + side, SG)
        setattr(p, "fluidLevel" + side, LENGTH)
        setattr(p, "plungerDiameter" + side, PLUNGER)
        setattr(p, "plungerLength" + side, 48.0)
        setattr(p, "plungerFit" + side, 0.005)
        setattr(p, "viscosity" + side, 1.0)
        setattr(p, "tubingPressure" + side, 0.0)
        setattr(p, "casingPressure" + side, 0.0)
        setattr(p, "dampingUp" + side, 0.2)
        setattr(p, "dampingDown" + side, 0.2)
    p.fo = FO
    p.fillage = 1.0
    p.compression = 0.0
    p.usePumpingUnitForPosition = 1 if pumping_unit else 0
    ok = lib.SetWaveParams(h, p) == 1 and ok
    if upscaled_points is None:
        return ok
    return lib.SetUpscaledDynoPointCount(h, upscaled_points) == 1 and ok


def predicted_surface_card(lib, h):
    """Runs the predictive configuration alone (the other two skipped for
    this run) and returns its surface card (positions, loads), or None when
    the run failed."""
    kept = lib.GetWaveSettings(h)
    pred_only = lib.GetWaveSettings(h)
    pred_only.skipMeas = pred_only.skipUpsc = 1
    pred_only.skipPred = 0
    lib.SetWaveSettings(h, pred_only)
    ran = lib.RunDesign(h) == 1
    lib.SetWaveSettings(h, kept)
    n = lib.GetPredDynoPointCount(h)
    if not ran or n <= 0:
        return None
    pos, load = (ctypes.c_double * n)(), (ctypes.c_double * n)()
    if lib.GetPredDyno(h, pos, load) != 1:
        return None
    return list(pos), list(load)


def measured_card(lib, h):
    """The reference well's measured card: the predicted surface card
    resampled to 200 points, or None when the first run failed."""
    card = predicted_surface_card(lib, h)
    if card is None:
        return None
    return resample(card[0], MEASURED_POINTS), resample(card[1], MEASURED_POINTS)


def build(lib, h):
    """The reference well with its measured card loaded, ready for
    RunDesign.  True when every step succeeded."""
    if not set_well(lib, h):
        return False
    card = measured_card(lib, h)
    if card is None:
        return False
    return load_measured_card(lib, h, *card)


def load_measured_card(lib, h, positions, loads):
    """Loads a measured card at 9.54 spm; the upscaled card takes the
    design's term counts, 23 position and 50 load terms on a new design (the
    counts a design document gives when it names none)."""
    return lib.LoadDyn(h, doubles(positions), doubles(loads), len(positions), SPM) == 1


# The measured card as a card text file: the point count, one "position,load"
# line a point (each field at most 10 characters), then lines of which the
# second after the points holds the speed and the tenth the title.
CARD_TEXT_TRAILER = (
    "measured card of the reference well",
    f"{SPM}",
    "strokes per minute above; positions in inches, loads in pounds",
    f"rods: API {ROD_NUMBER} for a {PLUNGER} in plunger over {LENGTH:.0f} ft",
    f"fluid: SG {SG}, fluid level at the pump",
    "pump: 1.25 x 48 in plunger, fit 0.005 in, 1 cp",
    "damping 0.2 up and down",
    "polished rod moved by the default conventional unit",
    "written by tools/reference_well.py --write-card",
    "Reference well",
)


def card_text(positions, loads):
    lines = [str(len(positions))]
    lines += [f"{p:.4f},{q:.3f}" for p, q in zip(positions, loads)]
    return "\n".join(lines + list(CARD_TEXT_TRAILER)) + "\n"


def main():
    import argparse
    import libdalv
    parser = argparse.ArgumentParser(description="Writes the reference well's measured card "
                                                 "as a card text file.")
    parser.add_argument("--library", help="path of libdalv.so (default: build/libdalv.so)")
    parser.add_argument("--write-card", required=True, metavar="PATH")
    args = parser.parse_args()
    lib = libdalv.load(args.library)
    h = lib.CreateDalvObj()
    try:
        card = measured_card(lib, h) if set_well(lib, h) else None
    finally:
        lib.DeleteDalvObj(h)
    if card is None:
        return 1
    with open(args.write_card, "w", encoding="ascii", newline="\n") as out:
        out.write(card_text(*card))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
