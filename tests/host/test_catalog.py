"""The rod-grade and pumping-unit catalogues as a Python host sees them."""
import ctypes
import unittest

from dalv_case import LibraryTestCase, libdalv  # noqa: F401


class CatalogTest(LibraryTestCase):
    def test_grade_table_is_readable_as_data(self):
        lib = self.lib
        specs = (libdalv.RodSpec * 67).in_dll(lib, "specs")
        self.assertEqual(ctypes.sizeof(specs), 30552)
        self.assertEqual(lib.RodData_GetSpecCount(), 67)
        for i, grade in enumerate(specs):
            self.assertEqual(grade.name, lib.RodData_GetSpecName(i))
            self.assertEqual(grade.E, lib.RodData_GetSpecE(i))
            self.assertEqual(grade.color, lib.RodData_GetSpecColor(i))
            count = lib.RodData_GetSizeCount(i)
            self.assertEqual([s.OD for s in grade.sizes[:count]],
                             [lib.RodData_GetSizeOD(i, k) for k in range(count)])
        self.assertEqual(specs[21].altName, b"Fiberglass 7.2M")
        self.assertEqual(specs[56].stressAllowableSlope, 0.2143)
        self.assertEqual(self.lines, [])

    def test_rod_by_index(self):
        lib = self.lib
        rod = libdalv.TaperBase()
        self.assertEqual(lib.RodData_GetRodByIndex(56, ctypes.byref(rod), 1.0), 1)
        self.assertEqual((rod.T, rod.E, rod.R, rod.RL, rod.D, rod.W),
                         (-1.0, 30.5e6, 492.0, 25.0, 1.0, 2.904))
        self.assertEqual((rod.tensileSlope, rod.stressAllowableSlope), (2.8, 0.2143))
        self.assertEqual(rod.id, b"Steel 30.5M #8")
        self.assertEqual(lib.RodData_GetRodByIndex(3, None, 1.0), 0)
        self.assertEqual(lib.RodData_GetRodByIndex(-1, ctypes.byref(rod), 1.0), 0)
        self.assertEqual(lib.RodData_GetSpecName(67), None)
        self.assertEqual(lib.RodData_GetSpecTensileSlope(-1), 2.8)
        self.assertEqual(len(self.lines), 4, self.lines)

    def test_units_by_manufacturer(self):
        lib = self.lib
        self.assertEqual(lib.PumpingUnit_GetCount(), 3278)
        self.assertEqual(lib.PumpingUnit_GetManufacturerCount(), 64)
        reached = set()
        for m in range(64):
            room = (ctypes.c_uint16 * 3278)()
            n = lib.PumpingUnit_GetUnitsForManufacturer(m, room, 3278)
            for position in room[:n]:
                unit = lib.PumpingUnit_GetByID(position)
                self.assertEqual(lib.PumpingUnit_GetManufIDIdx(unit), m)
                reached.add(position)
        self.assertEqual(reached, set(range(3278)))
        last = lib.PumpingUnit_GetByID(3277)
        self.assertEqual(last.contents.id, 3278)
        self.assertFalse(lib.PumpingUnit_GetByID(3278))
        self.assertEqual(lib.PumpingUnit_GetUnitsForManufacturer(0, None, 5), 0)
        self.assertEqual(len(self.lines), 2, self.lines)

    def test_unit_values_and_texts(self):
        lib = self.lib
        unit = lib.PumpingUnit_GetByID(0)
        self.assertEqual(lib.PumpingUnit_GetCrankHoles(unit), 2)
        self.assertEqual([lib.PumpingUnit_GetStroke(unit, h) for h in (1, 2)], [192.0, 170.0])
        self.assertEqual(lib.PumpingUnit_GetR(unit, 1), 40.375)
        self.assertEqual(lib.PumpingUnit_GetGearboxRating(unit), 1500.0)
        designation = lib.PumpingUnit_GetAPIDesignation(lib.PumpingUnit_GetAPIDesignationIdx(unit))
        self.assertEqual(designation, b"C-1500D-400-192")
        self.assertEqual(lib.PumpingUnit_GetManufacturer(31), b"Manufacturer 32")
        self.assertEqual(lib.PumpingUnit_GetManufacturer(64), b"")
        self.assertEqual(lib.PumpingUnit_GetA(None), 0.0)
        self.assertEqual(len(self.lines), 2, self.lines)


if __name__ == "__main__":
    unittest.main()
