"""Measured, upscaled and predictive cards of a design through ctypes."""
import ctypes
import math
import unittest

from dalv_case import DesignTestCase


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


if __name__ == "__main__":
    unittest.main()
