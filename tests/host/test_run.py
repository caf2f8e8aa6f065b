"""Running a design, its results and rod loading through ctypes, and the
example host (the project's main job) on the reference well."""
import contextlib
import ctypes
import io
import math
import os
import subprocess
import sys
import unittest
from unittest import mock

from dalv_case import DesignTestCase, libdalv

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools")
EXAMPLES = os.path.join(os.path.dirname(__file__), "..", "..", "examples")
BUNDLED_CARD = os.path.join(EXAMPLES, "reference_well_card.txt")
sys.path.insert(0, TOOLS)
import example_host  # noqa: E402
import reference_well  # noqa: E402


def library_path():
    return os.environ.get("DALV_LIBRARY") or libdalv.default_path()


def run_example(*args):
    return subprocess.run([sys.executable, os.path.join(TOOLS, "example_host.py"),
                           "--library", library_path(), *args],
                          capture_output=True, text=True, timeout=120)


def stroke(values):
    return max(values) - min(values)


def card(lib, count_fn, get_fn, h):
    n = count_fn(h)
    pos, load = (ctypes.c_double * n)(), (ctypes.c_double * n)()
    return get_fn(h, pos, load), list(pos), list(load)


def harmonic_card(n):
    """A measured card of n points: 43 - 43 cos 2 pi t in, 12,000 - 4,000 cos 2 pi t lb."""
    t = [2 * math.pi * i / n for i in range(n)]
    return [43 - 43 * math.cos(x) for x in t], [12000 - 4000 * math.cos(x) for x in t]


class RunHostTest(DesignTestCase):
    def test_reference_well_record(self):
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.build(lib, h))
        self.assertEqual(lib.RunDesign(h), 1)
        r = lib.GetWaveResults(h)
        for block in (r.diag, r.pred):
            self.assertAlmostEqual(block.rodWeightAir, 12687.1, delta=0.05)
            self.assertAlmostEqual(block.kr, 174.642, delta=0.001)
            self.assertAlmostEqual(block.slippage, 26.557, delta=0.001)
        self.assertAlmostEqual(r.pred.skr, 17588.0, delta=1.0)
        self.assertAlmostEqual(r.pred.foOverSkr, 0.21149, delta=0.00001)
        self.assertEqual(r.diag.foOverSkr, -1.0)
        self.assertAlmostEqual(r.fo, reference_well.FO, delta=1e-9)
        self.assertAlmostEqual(r.pumpDischargePressure, 3031.0, delta=1e-9)
        self.assertAlmostEqual(lib.CalculateFo(h), r.fo, delta=1e-9)
        self.assertAlmostEqual(lib.CalculateKrToDepth(h, 3000.0), 462.166, delta=0.001)

    def test_pump_model_applies_the_fo_of_the_parameters(self):
        """The predictive pump card carries WaveParams.fo while the standing
        valve is open: 1000 lb as a new design has it, CalculateFo() once the
        host sets that; the result record reports CalculateFo() either way."""
        lib, h = self.lib, self.h
        self.assertEqual(lib.GetWaveParams(h).fo, 1000.0)
        self.assertTrue(reference_well.build(lib, h))
        full_load = 0xFF0000FF
        for fo in (1000.0, lib.CalculateFo(h)):
            p = lib.GetWaveParams(h)
            p.fo = fo
            self.assertEqual(lib.SetWaveParams(h, p), 1)
            self.assertEqual(lib.RunDesign(h), 1)
            n = lib.GetPredDynoPointCount(h)
            pos, load = (ctypes.c_double * n)(), (ctypes.c_double * n)()
            colors = (ctypes.c_int32 * n)()
            self.assertEqual(lib.GetPredPump(h, pos, load), 1)
            self.assertEqual(lib.GetPredPumpColors(h, colors), 1)
            held = sorted(load[i] for i in range(n) if colors[i] & 0xFFFFFFFF == full_load)
            self.assertGreater(len(held), n // 4)
            self.assertAlmostEqual(held[len(held) // 2], fo, delta=1e-6 * fo)
            self.assertAlmostEqual(lib.GetWaveResults(h).fo, reference_well.FO, delta=1e-9)

    def test_rod_loading_table(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.GetPredRodLoadingCount(h), 101)
        self.assertTrue(reference_well.build(lib, h))
        self.assertEqual(lib.RunDesign(h), 1)
        n = lib.GetPredRodLoadingCount(h)
        self.assertEqual(n, 21)
        cols = [(ctypes.c_double * n)() for _ in range(5)]
        self.assertEqual(lib.GetPredRodLoading(h, *cols), 1)
        depth, high, low = cols[0], cols[1], cols[2]
        self.assertEqual(depth[0], 0.0)
        self.assertAlmostEqual(depth[n - 1], 7000.0, delta=1e-6)
        self.assertTrue(all(low[i] <= high[i] for i in range(n)))
        self.lines.clear()
        self.assertEqual(lib.GetPredRodLoading(h, cols[0], None, cols[2], cols[3], cols[4]), 0)
        self.assertEqual(len(self.lines), 1, self.lines)

    def test_null_handle_is_refused_with_one_line_each(self):
        lib = self.lib
        self.assertEqual(lib.RunDesign(None), 0)
        self.assertEqual(lib.GetWaveResults(None).pred.kr, 0.0)
        self.assertEqual(lib.CalculateFo(None), 0.0)
        self.assertEqual(lib.CalculateKrToDepth(None, 10.0), 0.0)
        self.assertEqual(lib.GetMeasuredRodLoadingCount(None), 0)
        self.assertEqual(len(self.lines), 5, self.lines)

    def test_bundled_card_is_the_reference_well_card(self):
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.set_well(lib, h))
        positions, loads = reference_well.measured_card(lib, h)
        with open(BUNDLED_CARD, encoding="ascii") as f:
            lines = [line.rstrip("\n") for line in f if line.strip()]
        n = int(lines[0])
        self.assertEqual(n, reference_well.MEASURED_POINTS)
        for i, line in enumerate(lines[1:n + 1]):
            p, q = (float(v) for v in line.split(","))
            self.assertAlmostEqual(p, positions[i], delta=5.1e-5)
            self.assertAlmostEqual(q, loads[i], delta=5.1e-4)
        self.assertEqual(float(lines[n + 2]), reference_well.SPM)
        self.assertEqual(lines[n + 10], "Reference well")

    def test_nothing_to_solve_is_not_a_failure(self):
        lib = self.lib

        def load_harmonic(h):
            pos, load = harmonic_card(200)
            return lib.LoadDyn(h, reference_well.doubles(pos), reference_well.doubles(load), 200,
                               reference_well.SPM) == 1
        cases = (
            ("predictive only", lambda h: reference_well.set_well(lib, h), 1),
            ("no upscaled points",
             lambda h: reference_well.build(lib, h) and lib.SetUpscaledDynoPointCount(h, 0) == 1,
             1),
            ("no measured card",
             lambda h: lib.SetDiagApiTaperByNumber(h, reference_well.ROD_NUMBER,
                                                   reference_well.PLUNGER,
                                                   reference_well.LENGTH) == 1, 1),
            ("a card without a rod string", load_harmonic, 0),
        )
        for name, set_up, result in cases:
            with self.subTest(name):
                h = lib.CreateDalvObj()
                try:
                    self.assertTrue(set_up(h))
                    self.clear_channels()
                    self.assertEqual(lib.RunDesign(h), result)
                    if result == 1:
                        self.assertEqual(self.lines, [])
                    else:
                        self.assertIn("Warning: MEAS UpdateCDTs() called before the taper was set",
                                      self.lines)
                finally:
                    lib.DeleteDalvObj(h)

    def test_failed_run_keeps_the_predicted_cards(self):
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.build(lib, h))
        self.assertEqual(lib.RunDesign(h), 1)
        cards = [card(lib, lib.GetPredDynoPointCount, get, h)
                 for get in (lib.GetPredDyno, lib.GetPredPump)]
        record = bytes(lib.GetWaveResults(h))[8:]  # all but the wall time
        # 999,999 lb/ft: a string the setter takes, whose solve diverges
        taper = libdalv.TaperBase(L=reference_well.LENGTH, D=0.88, W=999999.0)
        self.assertEqual(lib.SetPredTapers(h, ctypes.byref(taper), 1, reference_well.SG), 1)
        before = bytes(lib.GetWaveResults(h))[8:]
        self.assertNotEqual(before, record)  # the new string's figures
        self.clear_channels()
        self.assertEqual(lib.RunDesign(h), 0)
        self.assertEqual(sum("PRED predictive run diverged" in line for line in self.lines), 1,
                         self.lines)
        self.assertEqual([card(lib, lib.GetPredDynoPointCount, get, h)
                          for get in (lib.GetPredDyno, lib.GetPredPump)], cards)
        self.assertEqual(bytes(lib.GetWaveResults(h))[8:], before)

    def test_dense_upscaled_card_at_high_speed_is_refused(self):
        """100,000 upscaled points of the reference well's 7000 ft at 145 spm
        need 99,820 nodes: 10^10 node updates a stroke, past the bound of
        4 x 10^9.  The upscaled run is refused with one line, the others run,
        and a count the bound allows then runs."""
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.set_well(lib, h))
        pos, load = harmonic_card(20)
        self.assertEqual(lib.LoadDyn(h, reference_well.doubles(pos), reference_well.doubles(load),
                                     20, 145.0), 1)
        self.assertEqual(lib.SetUpscaledDynoPointCount(h, 100000), 1)
        nodes = lib.GetWaveParamsReadOnly(h).nodeCountUpsc
        for call in range(2):  # a host that calls again at once is refused again
            self.clear_channels()
            self.assertEqual(lib.RunDesign(h), 0)
            refusals = [line for line in self.lines if "node updates a stroke" in line]
            self.assertEqual(refusals, [
                "ERROR: UPSC BuildFeaNodes() needs 99820 nodes for a card of 100000 points, "
                "9982000000 node updates a stroke, more than the 4000000000 allowed: no nodes"],
                self.lines)
            self.assertEqual(lib.GetWaveParamsReadOnly(h).nodeCountUpsc, nodes)
        self.assertEqual(lib.GetWaveParamsReadOnly(h).nodeCountMeas, 280)
        self.assertEqual(lib.SetUpscaledDynoPointCount(h, 4000), 1)
        self.assertEqual(lib.RunDesign(h), 1)
        self.assertGreater(lib.GetWaveParamsReadOnly(h).nodeCountUpsc, 280)

    def test_still_polished_rod_is_reported(self):
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.set_well(lib, h, pumping_unit=False))
        self.clear_channels()
        self.assertEqual(lib.RunDesign(h), 1)
        self.assertEqual([line for line in self.lines if "polished rod did not move" in line],
                         ["Warning: PRED: the polished rod did not move: there is no measured "
                          "card to take its motion from and usePumpingUnitForPosition is off"])


    def test_callback_of_a_failing_run_cannot_reenter_or_delete_its_design(self):
        # A log callback that reacts to the failing run's "ERROR" line by
        # calling back into the same design: refused with 0, the run goes on
        # to its usual end, and the design stays usable and deletes cleanly.
        lib = self.lib
        inner_calls = {
            "DeleteDalvObj": lambda h: lib.DeleteDalvObj(h) or 0,
            "RunDesign": lib.RunDesign,
            "SetUpscaledDynoPointCount": lambda h: lib.SetUpscaledDynoPointCount(h, 500),
        }
        for name, inner in inner_calls.items():
            with self.subTest(inner=name):
                twin, h = lib.CreateDalvObj(), lib.CreateDalvObj()
                try:
                    for d in (twin, h):
                        self.assertTrue(reference_well.build(lib, d))
                        p = lib.GetWaveParams(d)
                        p.spmPred = 200.0  # too fast for its time step: the run fails
                        self.assertEqual(lib.SetWaveParams(d, p), 1)
                    expected = lib.RunDesign(twin)
                    answers = []

                    def react(line, h=h, inner=inner, answers=answers):
                        if b"ERROR" in line and not answers:
                            answers.append(inner(h))
                    callback = libdalv.LogCallback(react)
                    lib.SetLoggingCallback(callback)
                    try:
                        got = lib.RunDesign(h)
                    finally:
                        lib.SetLoggingCallback(self.log_cb)
                    self.assertEqual(answers, [0])
                    self.assertEqual(got, expected)
                    for get in (lib.GetPredDyno, lib.GetPredPump):
                        self.assertEqual(card(lib, lib.GetPredDynoPointCount, get, h),
                                         card(lib, lib.GetPredDynoPointCount, get, twin))
                    self.assertEqual(lib.GetDesignTitle(h), b"New Design")
                    self.assertEqual(lib.GetUpscaledDynoPointCount(h),
                                     lib.GetUpscaledDynoPointCount(twin))
                    self.clear_channels()
                    lib.DeleteDalvObj(h)
                    self.assertEqual(self.lines, [])
                    h = None
                finally:
                    lib.DeleteDalvObj(twin)
                    if h:
                        lib.DeleteDalvObj(h)


class NewDesignHostTest(DesignTestCase):
    """A design described through the C interface, a card loaded, a run: as
    the header reads, with the term counts and upscaled points a design
    document gives when it names none."""

    def measured_card(self):
        source = self.lib.CreateDalvObj()
        try:
            self.assertTrue(reference_well.set_well(self.lib, source))
            return reference_well.measured_card(self.lib, source)
        finally:
            self.lib.DeleteDalvObj(source)

    def test_described_loaded_and_run(self):
        lib, h = self.lib, self.h
        positions, loads = self.measured_card()
        self.assertTrue(reference_well.set_well(lib, h, upscaled_points=None, pumping_unit=False))
        self.clear_channels()
        self.assertEqual(lib.LoadDyn(h, reference_well.doubles(positions),
                                     reference_well.doubles(loads), len(positions),
                                     reference_well.SPM), 1)
        self.assertEqual(lib.RunDesign(h), 1)
        self.assertEqual(self.lines, [])
        self.assertEqual(lib.GetUpscaledDynoPointCount(h), 4000)
        done, up_pos, up_load = card(lib, lib.GetUpscaledDynoPointCount, lib.GetUpscaledDyno, h)
        self.assertEqual(done, 1)
        self.assertAlmostEqual(stroke(up_pos), stroke(positions), delta=0.01 * stroke(positions))
        self.assertAlmostEqual(stroke(up_load), stroke(loads), delta=0.01 * stroke(loads))
        for name in ("Measured", "Upscaled", "Pred"):
            with self.subTest(name):
                done, pos, load = card(lib, getattr(lib, f"Get{name}DynoPointCount"),
                                       getattr(lib, f"Get{name}Pump"), h)
                self.assertEqual(done, 1)
                self.assertGreater(stroke(pos), 0.5 * stroke(positions))
                self.assertGreater(stroke(load), 0.5 * reference_well.FO)


class ExampleHostTest(DesignTestCase):
    def test_prints_the_reference_well(self):
        done = run_example()
        self.assertEqual(done.returncode, 0, done.stderr)
        out = done.stdout
        for text in ("Run results", "17,588.0", "0.21149", "3,031.0", "26.557",
                     "Rod loading", "MEAS  pump", "PRED  node 11", "m measured surface"):
            self.assertIn(text, out)
        plot = [line for line in out.splitlines() if line.startswith(" " * 13 + "|")]
        self.assertEqual(len(plot), example_host.PLOT_HEIGHT)
        self.assertTrue(all(len(line) == 13 + example_host.PLOT_WIDTH + 2 for line in plot))

    def test_bundled_card_file(self):
        done = run_example("--card", BUNDLED_CARD)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Measured card: " + BUNDLED_CARD, done.stdout)
        self.assertIn("17,588.0", done.stdout)

    def test_failed_run_exits_with_one(self):
        real_load = libdalv.load

        def failing_run(path=None):
            """The library with a RunDesign that fails after the first run,
            the one that makes the measured card."""
            lib = real_load(path)
            real_run, calls = lib.RunDesign, []

            def run(h):
                calls.append(h)
                return real_run(h) if len(calls) == 1 else 0
            lib.RunDesign = run
            return lib

        argv = ["example_host.py", "--library", library_path()]
        out, err = io.StringIO(), io.StringIO()
        try:
            with mock.patch.object(example_host.libdalv, "load", failing_run), \
                    mock.patch.object(sys, "argv", argv), \
                    contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
                self.assertEqual(example_host.main(), 1)
        finally:
            self.lib.SetLoggingCallback(self.log_cb)
        self.assertIn("RunDesign failed", err.getvalue())
        self.assertNotIn("Run results", out.getvalue())


if __name__ == "__main__":
    unittest.main()
