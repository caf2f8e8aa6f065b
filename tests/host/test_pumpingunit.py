"""The pumping unit and its permissible loads through ctypes."""
import ctypes
import math
import unittest

from dalv_case import DesignTestCase, libdalv

BEAM_POINTS = 72


class PumpingUnitHostTest(DesignTestCase):
    def curve(self, n, lo, hi, fill=1e9):
        positions = (ctypes.c_double * max(n, 1))(*([fill] * max(n, 1)))
        loads = (ctypes.c_double * max(n, 1))(*([fill] * max(n, 1)))
        result = self.lib.GetPermissibleLoads(self.h, positions, loads, n, lo, hi)
        return result, list(positions), list(loads)

    def test_default_unit_round_trip(self):
        lib, h = self.lib, self.h
        unit = lib.GetPuInfo(h)
        self.assertEqual(unit.Type, b"C")
        self.assertEqual((unit.A, unit.P, unit.C, unit.I, unit.K, unit.R),
                         (129.0, 132.0, 111.07205, 111.0, 175.55, 42.0))
        unit.Structure = 30500.0
        self.assertEqual(lib.SetPuInfo(h, unit), 1)
        self.assertEqual(bytes(lib.GetPuInfo(h)), bytes(unit))
        unit.Type = b"M"
        self.assertEqual(lib.SetPuApi(h, unit), 1)
        self.assertEqual(lib.GetPuInfo(h).Type, b"M")
        self.assertEqual(self.lines, [])

    def test_permissible_loads_with_bounds(self):
        result, positions, raw = self.curve(BEAM_POINTS, -math.inf, math.inf)
        self.assertEqual(result, 1)
        self.assertAlmostEqual(raw[18], 22157.47, places=1)  # 90 degrees
        self.assertEqual(raw[36], 29800.0)                   # capped by the structure
        _, _, bounded = self.curve(BEAM_POINTS, 0.0, 20000.0)
        for a, b in zip(raw, bounded):
            if 0.0 <= a <= 20000.0:
                self.assertEqual(a, b)
            else:
                self.assertTrue(math.isnan(b))
        self.assertEqual(self.lines, [])

    def test_counts_and_buffers(self):
        lib, h = self.lib, self.h
        unit = lib.GetPuInfo(h)
        unit.Type = b"H"
        lib.SetPuInfo(h, unit)
        for n in (-1, 0):
            result, positions, loads = self.curve(n, 0.0, 20000.0)
            self.assertEqual((result, positions, loads), (1, [1e9], [1e9]))
        self.assertEqual(self.lines, [])
        self.assertEqual(lib.GetPermissibleLoads(h, None, None, 4, 0.0, 1.0), 0)
        self.assertEqual(len(self.lines), 1)

    def test_by_name_is_not_supported(self):
        self.assertEqual(self.lib.SetPuByName(self.h, b"C-228D-200-74"), 0)
        self.assertEqual(self.lib.SetPuByName(self.h, None), 0)
        self.assertEqual(self.lines[0], "TODO: SetPuByName(C-228D-200-74)")
        self.assertEqual(len(self.lines), 2)

    def test_null_handle(self):
        self.assertEqual(self.lib.SetPuInfo(None, libdalv.PuInfo()), 0)
        self.assertEqual(self.lib.GetPuInfo(None).A, 0.0)
        self.assertEqual(len(self.lines), 2)


if __name__ == "__main__":
    unittest.main()
