"""Measured, upscaled and predictive cards of a design through ctypes."""
import ctypes
import math
import os
import sys
import unittest

from dalv_case import DesignTestCase

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import reference_well  # noqa: E402

FIXTURES = os.path.join(os.path.dirname(__file__), "..", "designfiles", "fixtures")
DBL_MAX = sys.float_info.max


def harmonic_card(n):
    """Position 50 - 50 cos 2 pi t (in), load 12,000 + 3,000 sin 2 pi t +
    800 cos 6 pi t (lb) at t = i / n."""
    t = [i / n for i in range(n)]
    positions = [50.0 - 50.0 * math.cos(2 * math.pi * x) for x in t]
    loads = [12000.0 + 3000.0 * math.sin(2 * math.pi * x) + 800.0 * math.cos(6 * math.pi * x)
             for x in t]
    return positions, loads


def doubles(values):
    return (ctypes.c_double * len(values))(*values)


class CardsHostTest(DesignTestCase):
    def test_load_a_card_and_read_it_back(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.SetUpscaledDynoPointCount(h, 1000), 1)
        self.lines.clear()
        self.assertEqual(lib.SetFourierCoeffCountPos(h, 23), 0)  # no card yet
        self.assertEqual(lib.SetFourierCoeffCountLoad(h, 50), 0)
        positions, loads = harmonic_card(200)
        self.assertEqual(lib.LoadDyn(h, doubles(positions), doubles(loads), 200, 10.0), 1)

        count = lib.GetMeasuredDynoPointCount(h)
        self.assertEqual(count, 200)
        pos, load = (ctypes.c_double * count)(), (ctypes.c_double * count)()
        self.assertEqual(lib.GetMeasuredDyno(h, pos, load), 1)
        self.assertEqual(list(pos), positions)
        self.assertEqual(list(load), loads)

        count = lib.GetUpscaledDynoPointCount(h)
        self.assertEqual(count, 1000)
        pos, load = (ctypes.c_double * count)(), (ctypes.c_double * count)()
        self.assertEqual(lib.GetUpscaledDyno(h, pos, load), 1)
        up_positions, up_loads = harmonic_card(1000)
        for i in range(count):
            self.assertAlmostEqual(pos[i], up_positions[i], delta=1e-10)
            self.assertAlmostEqual(load[i], up_loads[i], delta=1e-8)
        colors = (ctypes.c_int32 * count)()
        self.assertEqual(lib.GetUpscaledPumpColors(h, colors), 1)

    def test_predictive_count_under_its_decorated_symbol(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.SetPredDynoPointCount(h, 300), 1)
        self.assertEqual(lib.GetPredDynoPointCount(h), 300)
        pressure = (ctypes.c_double * 300)()
        self.assertEqual(lib.GetPredPumpChamberPressure(h, pressure), 1)
        self.assertEqual(lib.SetPredDynoPointCount(h, 100001), 0)
        self.assertEqual(lib.GetPredDynoPointCount(h), 300)

    def test_bad_input_is_refused_with_one_line(self):
        lib, h = self.lib, self.h
        positions, loads = harmonic_card(10)
        self.lines.clear()
        self.assertEqual(lib.LoadDyn(h, doubles(positions), doubles(loads), 10, math.nan), 0)
        self.assertEqual(lib.LoadDyn(h, None, doubles(loads), 10, 10.0), 0)
        self.assertEqual(lib.SetUpscaledDynoPointCount(h, -5), 0)
        self.assertEqual(lib.GetIntermediateCard(h, 0, 4, None, None), 0)
        self.assertEqual(len(self.lines), 4, self.lines)
        self.assertEqual(self.lines[3], "Invalid dyno type")
        self.assertEqual(lib.GetMeasuredDynoPointCount(h), 0)
        self.assertEqual(lib.GetUpscaledDynoPointCount(h), 4000)  # a new design's

    def test_no_output_outlives_its_card_or_design(self):
        """After a run with intermediate cards, a new card of the same count
        and then a Rodstar read each leave no output of what came before:
        zero cards, start-value rod loading, no intermediate cards, and no
        pump card in the record; the next run reads the new card."""
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.build(lib, h))
        self.assertEqual(lib.SetSaveIntermediateCards(h, 1, 1), 1)
        self.assertEqual(lib.RunDesign(h), 1)
        n = lib.GetMeasuredDynoPointCount(h)
        pos, load = (ctypes.c_double * n)(), (ctypes.c_double * n)()
        self.assertEqual(lib.GetMeasuredDyno(h, pos, load), 1)
        heavier = [x + 500.0 for x in load]
        self.assertEqual(lib.LoadDyn(h, pos, doubles(heavier), n, reference_well.SPM), 1)

        def intermediate(dyno_type):
            count = (lib.GetMeasuredDynoPointCount, lib.GetUpscaledDynoPointCount,
                     lib.GetPredDynoPointCount)[dyno_type - 1](h)
            p, q = (ctypes.c_double * count)(*[7.0] * count), (ctypes.c_double * count)()
            return lib.GetIntermediateCard(h, 0, dyno_type, p, q), list(p), list(q)

        def rod_loading(count_fn, get_fn):
            rows = count_fn(h)
            cols = [(ctypes.c_double * rows)() for _ in range(5)]
            return get_fn(h, *cols), list(cols[1]), list(cols[2])

        answer, p, q = intermediate(1)
        self.assertEqual((answer, set(p), set(q)), (0, {0.0}, {0.0}))
        answer, high, low = rod_loading(lib.GetMeasuredRodLoadingCount, lib.GetMeasuredRodLoading)
        self.assertEqual((answer, set(high), set(low)), (1, {-DBL_MAX}, {DBL_MAX}))
        r = lib.GetWaveResults(h)
        for block in (r.diag, r.pred):
            self.assertEqual((block.pumpPosMin, block.pumpPosMax, block.pumpStroke),
                             (DBL_MAX, -DBL_MAX, 0.0))
        self.assertEqual(list(r.pumpEventStep), [0, 0, 0, 0])

        self.assertEqual(lib.RunDesign(h), 1)
        answer, p, q = intermediate(1)
        self.assertEqual(answer, 1)
        self.assertEqual(q, heavier)  # node 0 is the surface: the new card
        self.assertEqual(intermediate(3)[0], 1)

        path = os.path.join(FIXTURES, "well.rsdx").encode()
        self.assertEqual(lib.ParseDesignFile(h, path), 1)
        m = lib.GetPredDynoPointCount(h)
        pos, load = (ctypes.c_double * m)(), (ctypes.c_double * m)()
        colors = (ctypes.c_int32 * m)()
        self.assertEqual(lib.GetPredDyno(h, pos, load), 1)
        self.assertEqual(lib.GetPredPumpColors(h, colors), 1)
        self.assertEqual((set(pos), set(load), set(colors)), ({0.0}, {0.0}, {0}))
        answer, high, low = rod_loading(lib.GetPredRodLoadingCount, lib.GetPredRodLoading)
        self.assertEqual((answer, set(high), set(low)), (1, {-DBL_MAX}, {DBL_MAX}))
        self.assertEqual(intermediate(3)[0], 0)
        self.assertEqual(intermediate(1)[0], 0)
        r = lib.GetWaveResults(h)
        self.assertEqual((r.pred.pumpPosMin, r.pred.pumpPosMax), (DBL_MAX, -DBL_MAX))


if __name__ == "__main__":
    unittest.main()
