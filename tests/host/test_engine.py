"""Rod strings, parameters, settings and survey of a design through ctypes."""
import ctypes
import math
import unittest

from dalv_case import DesignTestCase, libdalv


class EngineHostTest(DesignTestCase):
    def test_reference_well_from_the_api_table(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.SetDiagApiTaperByNumber(h, 76, 1.25, 7000.0), 1)
        count = lib.GetDiagTaperCount(h)
        self.assertEqual(count, 2)
        tapers = (libdalv.TaperBase * count)()
        self.assertEqual(lib.GetDiagTapers(h, tapers), 1)
        self.assertEqual([(t.L, t.D, t.W) for t in tapers],
                         [(2150.0, 0.875, 2.224), (4850.0, 0.75, 1.63)])
        self.assertEqual([t.E for t in tapers], [30.5e6, 30.5e6])
        self.assertEqual(self.lines, [])

    def test_parameter_record_round_trip(self):
        lib, h = self.lib, self.h
        lib.SetPredApiTaperByNumber(h, 76, 1.25, 7000.0)
        params = lib.GetWaveParams(h)
        self.assertEqual(params.pumpDepthPred, 7000.0)
        self.assertEqual(params.anchorDepthDiag, -1.0)
        params.spmPred = 9.54
        params.fluidLevelPred = 7000.0
        params.plungerDiameterPred = 1.25
        params.fillage = 1.7
        params.usePumpingUnitForPosition = 1
        self.assertEqual(lib.SetWaveParams(h, params), 1)
        back = lib.GetWaveParams(h)
        self.assertEqual(back.spmPred, 9.54)
        self.assertEqual(back.fillage, 1.0)
        self.assertEqual(back.usePumpingUnitForPosition, 1)
        self.lines.clear()
        self.assertEqual(lib.SetWaveParams(h, back), 1)
        self.assertEqual(self.lines, [])
        back.sgFluidDiag = math.nan
        self.assertEqual(lib.SetWaveParams(h, back), 0)
        self.assertEqual(len(self.lines), 1)
        self.assertIn("sgFluidDiag", self.lines[0])
        self.assertEqual(lib.GetWaveParams(h).sgFluidDiag, 1.0)

    def test_settings_and_derived_values(self):
        lib, h = self.lib, self.h
        settings = lib.GetWaveSettings(h)
        self.assertEqual((settings.predAlgorithmType, settings.predNodesPerSection), (0, 10))
        settings.predNodesPerSection = 12
        settings.skipUpsc = 2
        self.assertEqual(lib.SetWaveSettings(h, settings), 1)
        back = lib.GetWaveSettings(h)
        self.assertEqual((back.predNodesPerSection, back.skipUpsc), (12, 1))
        derived = lib.GetWaveParamsReadOnly(h)
        self.assertEqual((derived.nodeCountMeas, derived.nodeCountPred), (100, 100))
        self.assertEqual((derived.dtMeas, derived.pointCountPred, derived.fluidForcePred),
                         (0.0, 0, 0.0))

    def test_built_taper_record(self):
        t = self.lib.BuildTaperBase_t(b"x" * 40, 1000.0, 0.875, 0.0, 0.0, 0.0, 0.0, 0.0)
        self.assertEqual(t.id, b"x" * 31)
        self.assertEqual((t.L, t.D, t.tensileSlope), (1000.0, 0.875, 0.0))
        self.assertEqual(self.lib.SetPredTapers(self.h, ctypes.byref(t), 1, 1.0), 1)
        out = libdalv.TaperBase()
        self.lib.GetPredTapers(self.h, ctypes.byref(out))
        self.assertEqual((out.W, out.RL), (2.224, 25.0))

    def test_survey_round_trip(self):
        lib, h = self.lib, self.h
        mia = (ctypes.c_double * 6)(0, 0, 0, 8000, 12, 45)
        self.assertEqual(lib.SetDeviationSurveyWithMIA(h, 2, mia), 1)
        points = (libdalv.DeviationSurveyPoint * lib.GetDeviationSurveyCount(h))()
        self.assertEqual(lib.GetDeviationSurvey(h, points), 1)
        self.assertEqual([(p.index, p.md, p.inclination, p.azimuth) for p in points],
                         [(0, 0.0, 0.0, 0.0), (1, 8000.0, 12.0, 45.0)])
        self.assertEqual(lib.GetWaveParams(h).wellDepth, 8000.0)
        self.assertEqual(lib.SetDeviationSurvey(h, -1, None, None, None), 0)
        self.assertEqual(lib.GetDeviationSurveyCount(h), 2)


if __name__ == "__main__":
    unittest.main()
