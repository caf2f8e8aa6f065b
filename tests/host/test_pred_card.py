"""What a host reads of the cards after a run, through ctypes: chamber
pressures, the predicted card under fillage and gas compression, and where
the predicted card starts."""
import ctypes
import math
import unittest

from dalv_case import DesignTestCase
import reference_well


def doubles(n):
    return (ctypes.c_double * n)()


def pred_cards(lib, h):
    """The predicted surface and pump cards, colours and plunger velocities
    as bytes, for exact comparison."""
    n = lib.GetPredDynoPointCount(h)
    out = []
    for get in (lib.GetPredDyno, lib.GetPredPump):
        pos, load = doubles(n), doubles(n)
        assert get(h, pos, load) == 1
        out += [bytes(pos), bytes(load)]
    colors, velocity = (ctypes.c_int32 * n)(), doubles(n)
    assert lib.GetPredPumpColors(h, colors) == 1
    assert lib.GetPredPumpVelocity(h, velocity) == 1
    return out + [bytes(colors), bytes(velocity)]


def four_bar_beam_angle(unit, theta):
    """Beam angle of a conventional unit from coordinates alone: crankshaft
    at the origin, centre bearing at (I, sqrt(K^2 - I^2)), crank pin at
    R (sin theta, cos theta); the beam end is the upper intersection of the
    circles of radius C about the bearing and P about the pin; the angle is
    the one at the bearing between beam end and crankshaft."""
    bx, by = unit.I, math.sqrt(unit.K ** 2 - unit.I ** 2)
    px, py = unit.R * math.sin(theta), unit.R * math.cos(theta)
    dx, dy = px - bx, py - by
    d = math.hypot(dx, dy)
    a = (unit.C ** 2 - unit.P ** 2 + d * d) / (2 * d)
    h = math.sqrt(unit.C ** 2 - a * a)
    mx, my = bx + a * dx / d, by + a * dy / d
    ex, ey = mx + h * dy / d, my - h * dx / d
    if my + h * dx / d > ey:
        ex, ey = mx - h * dy / d, my + h * dx / d
    ux, uy = ex - bx, ey - by
    return math.acos((ux * -bx + uy * -by) / (math.hypot(ux, uy) * math.hypot(bx, by)))


def four_bar_position(unit, degrees):
    """Polished-rod height above the bottom of the stroke (in) at a crank
    angle: A times the beam angle turned from its largest value, found by a
    scan of the turn refined by golden-section search."""
    angle = lambda t: four_bar_beam_angle(unit, t)  # noqa: E731
    best = max((math.radians(k / 10) for k in range(3600)), key=angle)
    lo, hi = best - math.radians(0.1), best + math.radians(0.1)
    g = (math.sqrt(5) - 1) / 2
    for _ in range(100):
        x1, x2 = hi - g * (hi - lo), lo + g * (hi - lo)
        if angle(x1) < angle(x2):
            lo = x1
        else:
            hi = x2
    return unit.A * (angle((lo + hi) / 2) - angle(math.radians(degrees)))


class PredictedCardHostTest(DesignTestCase):
    def design(self, algorithm=0, fillage=1.0, compression=0.0):
        """A fresh reference well (no measured card) with the predictive
        algorithm and pump values given; deleted after the test."""
        lib = self.lib
        h = lib.CreateDalvObj()
        self.addCleanup(lib.DeleteDalvObj, h)
        self.assertTrue(reference_well.set_well(lib, h))
        settings = lib.GetWaveSettings(h)
        settings.predAlgorithmType = algorithm
        self.assertEqual(lib.SetWaveSettings(h, settings), 1)
        p = lib.GetWaveParams(h)
        p.fillage, p.compression = fillage, compression
        self.assertEqual(lib.SetWaveParams(h, p), 1)
        return h

    def test_chamber_pressures_are_zero_after_a_run(self):
        """No solver writes the chamber pressure: every configuration's is 0
        at every point after a run (its display form all 50), whatever the
        algorithm, fillage and gas compression."""
        lib = self.lib
        getters = (
            (lib.GetMeasuredDynoPointCount, lib.GetMeasuredPumpChamberPressure,
             lib.GetMeasuredPumpChamberPressureNormalized),
            (lib.GetUpscaledDynoPointCount, lib.GetUpscaledPumpChamberPressure,
             lib.GetUpscaledPumpChamberPressureNormalized),
            (lib.GetPredDynoPointCount, lib.GetPredPumpChamberPressure,
             lib.GetPredPumpChamberPressureNormalized),
        )
        for algorithm in (0, 1, 2):
            with self.subTest(algorithm=algorithm):
                h = self.design(algorithm, fillage=0.6, compression=1.1)
                self.assertTrue(reference_well.load_measured_card(
                    lib, h, *reference_well.measured_card(lib, h)))
                self.assertEqual(lib.RunDesign(h), 1)
                for count, raw, normalized in getters:
                    n = count(h)
                    self.assertGreater(n, 0)
                    for value in (1.0, -1.0):  # whatever the buffer held before
                        out = (ctypes.c_double * n)(*[value] * n)
                        self.assertEqual(raw(h, out), 1)
                        self.assertEqual(list(out), [0.0] * n)
                    self.assertEqual(normalized(h, out), 1)
                    self.assertEqual(list(out), [50.0] * n)

    def test_fillage_acts_only_with_gas_compression_in_algorithms_0_and_1(self):
        """Against the same algorithm and compression at fillage 1, a
        fillage of 0.5 leaves the predicted cards bit for bit as they were
        without gas compression in the standard and older algorithms; with
        compression, and in the experimental algorithm (whose fluid load
        scales with fillage), it changes them."""
        cases = (
            ("standard, no compression", 0, 0.0, True),
            ("older, no compression", 1, 0.0, True),
            ("standard, compression 1.1", 0, 1.1, False),
            ("older, compression 1.1", 1, 1.1, False),
            ("experimental, no compression", 2, 0.0, False),
        )
        for name, algorithm, compression, unchanged in cases:
            with self.subTest(name):
                cards = []
                for fillage in (1.0, 0.5):
                    h = self.design(algorithm, fillage, compression)
                    self.assertEqual(self.lib.RunDesign(h), 1)
                    cards.append(pred_cards(self.lib, h))
                if unchanged:
                    self.assertEqual(cards[0], cards[1])
                else:
                    self.assertNotEqual(cards[0], cards[1])

    def test_predicted_card_starts_at_crank_angle_0(self):
        """Moved by a beam unit, the predicted surface card's first point is
        the polished rod's height at crank angle 0, which need not be the
        bottom of the stroke; moved by the fit, the fitted position at the
        start of the measured stroke."""
        lib = self.lib
        for name, axle_offset in (("default unit", None), ("crank 0 above the bottom", 60.0)):
            with self.subTest(name):
                h = self.design()
                unit = lib.GetPuInfo(h)
                if axle_offset is not None:
                    unit.I = axle_offset
                    self.assertEqual(lib.SetPuInfo(h, unit), 1)
                self.assertEqual(lib.RunDesign(h), 1)
                n = lib.GetPredDynoPointCount(h)
                pos, load = doubles(n), doubles(n)
                self.assertEqual(lib.GetPredDyno(h, pos, load), 1)
                self.assertAlmostEqual(pos[0], four_bar_position(unit, 0.0), delta=1e-9)
                self.assertAlmostEqual(min(pos), 0.0, delta=0.01)  # the bottom is reached
                if axle_offset is not None:
                    self.assertGreater(pos[0], 3.0)

        with self.subTest("motion from the fit"):
            h = lib.CreateDalvObj()
            self.addCleanup(lib.DeleteDalvObj, h)
            self.assertTrue(reference_well.set_well(lib, h, pumping_unit=False))
            # One harmonic, a radian past the bottom at the first point.
            t = [2 * math.pi * i / 200 + 1.0 for i in range(200)]
            positions = [43 - 43 * math.cos(x) for x in t]
            loads = [12000 - 4000 * math.cos(x) for x in t]
            self.assertTrue(reference_well.load_measured_card(lib, h, positions, loads))
            settings = lib.GetWaveSettings(h)
            settings.skipMeas = settings.skipUpsc = 1
            self.assertEqual(lib.SetWaveSettings(h, settings), 1)
            self.assertEqual(lib.RunDesign(h), 1)
            n = lib.GetPredDynoPointCount(h)
            pos, load = doubles(n), doubles(n)
            self.assertEqual(lib.GetPredDyno(h, pos, load), 1)
            self.assertAlmostEqual(pos[0], 43 - 43 * math.cos(1.0), delta=1e-9)


if __name__ == "__main__":
    unittest.main()
