"""Design files through ctypes: a comma-decimal host, the caller's bytes left
alone, the built-in templates, and a file round trip."""
import ctypes
import json
import locale
import os
import tempfile
import unittest

from dalv_case import DesignTestCase, libdalv
import reference_well  # noqa: E402

RODSTAR = (b'<?xml version="1.0"?><r:design><r:input>'
           b'<r:well-name>Host Well</r:well-name><r:pumping-speed>8.5</r:pumping-speed>'
           b'<r:fluid-spgr>0.95</r:fluid-spgr>'
           b'<r:rod-tapers><r:rod-taper Order="1"><r:taper-length>5000</r:taper-length>'
           b'<r:taper-size>0.875</r:taper-size><r:rodtype-steel>API D</r:rodtype-steel>'
           b'</r:rod-taper></r:rod-tapers><r:pump-depth>5000</r:pump-depth>'
           b'</r:input></r:design>')


class CommaDecimal:
    """LC_NUMERIC de_DE.UTF-8 for the scope of a with block."""

    def __enter__(self):
        self.saved = locale.setlocale(locale.LC_NUMERIC)
        try:
            locale.setlocale(locale.LC_NUMERIC, "de_DE.UTF-8")
        except locale.Error:
            raise unittest.SkipTest("the de_DE.UTF-8 locale is not installed")
        return self

    def __exit__(self, *exc):
        locale.setlocale(locale.LC_NUMERIC, self.saved)


class DesignFilesHostTest(DesignTestCase):
    def test_rodstar_bytes_stay_unchanged_under_a_comma_decimal_locale(self):
        lib, h = self.lib, self.h
        text = bytes(RODSTAR)
        copy = bytearray(text)
        with CommaDecimal():
            self.assertEqual(lib.ParseDesignFileContents(h, text, b"R"), 1)
        self.assertEqual(text, bytes(copy))
        self.assertEqual(lib.GetDesignTitle(h), b"Host Well")
        params = lib.GetWaveParams(h)
        self.assertEqual(params.spmPred, 8.5)
        self.assertEqual(params.sgFluidPred, 0.95)
        self.assertEqual(params.pumpDepthPred, 5000.0)

    def test_writes_c_locale_numbers_and_reads_them_back(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.ParseDesignFileContents(h, RODSTAR, b"R"), 1)
        with tempfile.TemporaryDirectory() as folder, CommaDecimal():
            path = os.path.join(folder, "well.qrd").encode()
            self.assertEqual(lib.WriteDesignFile(h, path), 1)
            with open(path, "rb") as f:
                lines = f.read().split(b"\n")
            self.assertIn(b"StrokeRate:8.500000", lines)
            self.assertIn(b"FluidSpecificGravity:0.950000", lines)
            back = lib.CreateDalvObj()
            try:
                self.assertEqual(lib.ParseDesignFile(back, path), 1)
                self.assertEqual(lib.GetWaveParams(back).spmPred, 8.5)
                self.assertEqual(lib.GetDesignTitle(back), b"Host Well")
            finally:
                lib.DeleteDalvObj(back)

    def test_card_text_under_a_comma_decimal_locale(self):
        lib, h = self.lib, self.h
        text = b"3\n0,1000.5\n12.5,1500\n25,1200\nfree line\n12.5\n"
        with CommaDecimal():
            self.assertEqual(lib.LoadDynFromFileContents(h, text), 1)
        self.assertEqual(lib.GetMeasuredDynoPointCount(h), 3)
        positions, loads = (ctypes.c_double * 3)(), (ctypes.c_double * 3)()
        self.assertEqual(lib.GetMeasuredDyno(h, positions, loads), 1)
        self.assertEqual(list(positions), [0.0, 12.5, 25.0])
        self.assertEqual(list(loads), [1000.5, 1500.0, 1200.0])
        self.assertEqual(lib.GetWaveParams(h).spmDiag, 12.5)
        self.assertEqual(lib.LoadDynFromFileContents(h, b"1\n1,2\nfree\n0\n"), 0)
        self.assertEqual(lib.GetMeasuredDynoPointCount(h), 3)

    def test_a_document_that_fails_part_way_changes_nothing(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.ParseDesignFileContents(h, RODSTAR, b"R"), 1)
        changed = (b'{"lib":[1,0,1,10],"version":[1,0,1,10],"designtitle":"CHANGED",'
                   b'"well_depth":1}')
        with tempfile.TemporaryDirectory() as folder:
            def document():
                path = os.path.join(folder, "now.dalv").encode()
                self.assertEqual(lib.WriteDesignFile(h, path), 1)
                with open(path, "rb") as f:
                    return f.read()
            before = document()
            self.assertEqual(lib.ParseDesignFileContents(h, changed, b"Z"), 0)
            path = os.path.join(folder, "changed.dalv")
            with open(path, "wb") as f:
                f.write(changed)
            self.assertEqual(lib.ParseDesignFile(h, path.encode()), 0)
            self.assertEqual(document(), before)
        self.assertEqual(lib.GetDesignTitle(h), b"Host Well")
        self.assertEqual(lib.GetWaveParams(h).wellDepth, 10000.0)

    def test_a_read_with_a_survey_sets_the_well_depth_to_its_last_depth(self):
        """A Rodstar or SROD read whose survey has points sets the well depth
        to the last point's measured depth (here below the pump and the rod
        string); one without points leaves the depth the host had set."""
        def rodstar(points):
            survey = b"".join(
                b'<r:survey-point Order="%d"><r:measured-depth>%g</r:measured-depth>'
                b"<r:inclination>%g</r:inclination><r:azimuth>0</r:azimuth></r:survey-point>"
                % (i + 1, md, inc) for i, (md, inc) in enumerate(points))
            return RODSTAR.replace(b"</r:input>",
                                   b"<r:deviation-survey>" + survey + b"</r:deviation-survey>"
                                   b"</r:input>")

        def srod(points):
            def joined(values):
                return b":".join(b"%g" % v for v in values)
            return (b'<?xml version="1.0"?><SrodFile><Case><WellName>Host Well</WellName>'
                    b"<UnitsSelection>1</UnitsSelection><PumpDepth>5000</PumpDepth>"
                    b"<DeviationDataCount>%d</DeviationDataCount>"
                    b"<MeasuredDepthArray>%s</MeasuredDepthArray>"
                    b"<InclinationFromVerticalArray>%s</InclinationFromVerticalArray>"
                    b"<AzimuthFromNorthArray>%s</AzimuthFromNorthArray>"
                    b"<TaperCount>1</TaperCount><RodTypeArray>2</RodTypeArray>"
                    b"<TaperDiameterArray>0.875</TaperDiameterArray>"
                    b"<TaperLengthArray>5000</TaperLengthArray>"
                    b"<TaperModulusArray>30.5</TaperModulusArray>"
                    b"<TaperMTSArray>115000</TaperMTSArray>"
                    b"<TaperWeightArray>2.224</TaperWeightArray><TubingSize>2.875</TubingSize>"
                    b"</Case></SrodFile>"
                    % (len(points), joined(md for md, _ in points),
                       joined(inc for _, inc in points), joined(0 for _ in points)))

        survey = [(0, 0), (3000, 4.5), (6250, 12)]
        cases = (  # name, text, type, survey points read, well depth after the read
            ("Rodstar with a survey", rodstar(survey), b"R", 3, 6250.0),
            ("Rodstar without one", RODSTAR, b"R", 0, 7777.0),
            ("SROD with a survey", srod(survey), b"S", 3, 6250.0),
            ("SROD without one", srod([]), b"S", 0, 7777.0),
        )
        lib = self.lib
        for name, text, kind, points, depth in cases:
            with self.subTest(name):
                h = lib.CreateDalvObj()
                try:
                    p = lib.GetWaveParams(h)
                    p.wellDepth = 7777.0
                    self.assertEqual(lib.SetWaveParams(h, p), 1)
                    self.assertEqual(lib.ParseDesignFileContents(h, text, kind), 1)
                    self.assertEqual(lib.GetDeviationSurveyCount(h), points)
                    params = lib.GetWaveParams(h)
                    self.assertEqual(params.wellDepth, depth)
                    self.assertEqual(params.pumpDepthPred, 5000.0)
                finally:
                    lib.DeleteDalvObj(h)

    def test_the_reference_wells_document_reads_back_quietly(self):
        """Without tubing, its depths are the bottom of the rods and -1: the
        read asks nothing of a tubing, says nothing, and writes the same
        document again."""
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.build(lib, h))
        back = lib.CreateDalvObj()
        try:
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "reference.dalv").encode()
                self.assertEqual(lib.WriteDesignFile(h, path), 1)
                with open(path, "rb") as f:
                    written = f.read()
                self.clear_channels()
                self.assertEqual(lib.ParseDesignFile(back, path), 1)
                noisy = [line for line in self.lines
                         if any(mark in line for mark in ("Warning", "WARNING", "ERROR",
                                                          "Could not set"))]
                self.assertEqual(noisy, [])
                self.assertEqual(lib.WriteDesignFile(back, path), 1)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), written)
        finally:
            lib.DeleteDalvObj(back)

    def test_documents_the_engine_cannot_take_change_nothing(self):
        """A card at 0 strokes/min, and a taper of negative length."""
        lib, h = self.lib, self.h
        self.assertTrue(reference_well.build(lib, h))
        card_at_zero = (b'{"lib":[1,0,1,10],"diag":{"sg_fluid":1.0,"spm":0.0,"dyn":[[0,1000],'
                        b'[10,3000],[20,2000],[10,500]]},"pred":{"sg_fluid":1.0}}')
        negative = (b'{"lib":[1,0,1,10],"diag":{"sg_fluid":1.0,"spm":10.0},"pred":{"sg_fluid":1.0,'
                    b'"taper":[{"id":"top","L":2150,"D":0.875},{"id":"bad","L":-5,"D":0.75}]}}')
        for text, why in ((card_at_zero, "a card is loaded only with a speed above 0"),
                          (negative, 'taper 1 ("bad"): L -5 ft is below 0')):
            before = (lib.GetMeasuredDynoPointCount(h), lib.GetPredTaperCount(h),
                      bytes(lib.GetWaveParams(h)))
            self.clear_channels()
            self.assertEqual(lib.ParseDesignFileContents(h, text, b"Z"), 0)
            self.assertEqual([line for line in self.lines if "ERROR" in line and why in line],
                             [line for line in self.lines if "ERROR" in line])
            self.assertEqual(sum("ERROR" in line for line in self.lines), 1, self.lines)
            self.assertEqual((lib.GetMeasuredDynoPointCount(h), lib.GetPredTaperCount(h),
                              bytes(lib.GetWaveParams(h))), before)

    def test_built_in_templates_are_readable_data(self):
        qrod = libdalv.template(self.lib, "DesignFileTemplateQrod")
        self.assertIn(b"\nStrokeRate:", qrod)
        self.assertIn(b"<Case>", libdalv.template(self.lib, "DesignFileTemplateSrod"))
        self.assertIn(b"<r:input>", libdalv.template(self.lib, "DesignFileTemplateRodstar"))

    def test_refused_calls(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.ParseDesignFileContents(h, b"Title:x", b"X"), 0)
        self.assertEqual(lib.ParseDesignFileContents(h, None, b"Q"), 0)
        self.assertEqual(lib.ParseDesignFile(h, b""), 0)
        self.assertEqual(lib.WriteDesignFile(h, b"design.xml"), 0)
        self.assertEqual(lib.WriteDesignFileWithTemplate(h, b"a.rsdx", b"b.qrd"), 0)
        self.assertEqual(lib.ParseDesignFile(None, b"a.qrd"), 0)
        self.assertEqual(len(self.lines), 6)
        self.assertEqual(lib.GetDesignTitle(h), b"New Design")

    def test_writes_as_an_open_for_writing_would_let_the_user(self):
        lib, h = self.lib, self.h

        def work(folder):
            read_only = os.path.join(folder, "kept.dalv")
            with open(read_only, "w") as f:
                f.write("old")
            os.chmod(read_only, 0o444)
            real = os.path.join(folder, "real.dalv")
            with open(real, "w") as f:
                f.write("old")
            os.chmod(real, 0o600)
            link = os.path.join(folder, "link.dalv")
            os.symlink("real.dalv", link)
            self.clear_channels()
            refused = lib.WriteDesignFile(h, read_only.encode())
            lines = sum(read_only in line for line in self.lines)
            through_link = lib.WriteDesignFile(h, link.encode())
            with open(read_only) as f:
                kept = f.read()
            with open(real) as f:
                written = f.read()
            return {"refused": refused, "lines": lines, "kept": kept,
                    "through_link": through_link, "written": written[:9],
                    "mode": oct(os.stat(real).st_mode & 0o777), "link": os.path.islink(link),
                    "names": sorted(os.listdir(folder))}

        with tempfile.TemporaryDirectory() as folder:
            seen = run_unprivileged(work, folder)
        self.assertEqual(seen, {"refused": 0, "lines": 1, "kept": "old", "through_link": 1,
                                "written": '{"casing"', "mode": "0o600", "link": True,
                                "names": ["kept.dalv", "link.dalv", "real.dalv"]})

    def test_a_rewrite_keeps_the_files_other_names_and_set_group_id_bit(self):
        lib, h = self.lib, self.h

        def work(folder):
            linked = os.path.join(folder, "linked.dalv")
            with open(linked, "w") as f:
                f.write("old")
            other = os.path.join(folder, "other.dalv")
            os.link(linked, other)
            setgid = os.path.join(folder, "setgid.dalv")
            with open(setgid, "w") as f:
                f.write("old")
            os.chmod(setgid, 0o2640)
            answers = [lib.WriteDesignFile(h, linked.encode()),
                       lib.WriteDesignFile(h, setgid.encode())]
            with open(other) as f:
                through_other = f.read()[:9]
            return {"answers": answers, "through_other": through_other,
                    "links": os.stat(linked).st_nlink,
                    "setgid_mode": oct(os.stat(setgid).st_mode & 0o7777),
                    "names": sorted(os.listdir(folder))}

        with tempfile.TemporaryDirectory() as folder:
            seen = run_unprivileged(work, folder)
        self.assertEqual(seen, {"answers": [1, 1], "through_other": '{"casing"', "links": 2,
                                "setgid_mode": "0o2640",
                                "names": ["linked.dalv", "other.dalv", "setgid.dalv"]})

    def test_a_card_with_nan_points_is_written_with_zeros_and_warnings(self):
        lib, h = self.lib, self.h
        positions = (ctypes.c_double * 4)(0.0, float("nan"), 20.0, 30.0)
        loads = (ctypes.c_double * 4)(1000.0, 1001.0, float("nan"), 1003.0)
        self.assertEqual(lib.LoadDyn(h, positions, loads, 4, 10.0), 1)
        with tempfile.TemporaryDirectory() as folder:
            csv = os.path.join(folder, "cards.csv")
            dalv = os.path.join(folder, "well.dalv")
            self.clear_channels()
            self.assertEqual(lib.WriteDesignFile(h, csv.encode()), 1)
            self.assertEqual(lib.WriteDesignFile(h, dalv.encode()), 1)
            with open(csv) as f:
                rows = [line.split(",") for line in f.read().splitlines()[1:]]
            with open(dalv) as f:
                text = f.read()
        self.assertEqual([row[:2] for row in rows],
                         [["0.000000", "1000.00"], ["0.000000", "1001.00"],
                          ["20.000000", "0.000000"], ["30.000000", "1003.00"]])
        self.assertEqual(json.loads(text)["diag"]["dyn"],
                         [[0.0, 1000.0], [0.0, 1001.0], [20.0, 0.0], [30.0, 1003.0]])
        self.assertNotIn("null", text)
        warnings = [line for line in self.lines if "not finite" in line]
        self.assertEqual(warnings, [
            "Warning: WriteDesignFileCSV: Measured Surface: 1 values that are not finite "
            "numbers are written as 0.000000",
            "Warning: WriteDesignFileCSV: Measured Pump: 1 values that are not finite "
            "numbers are written as 0.000000",
            "Warning: WriteDesignFileDalv: diag.dyn: 2 values that are not finite numbers "
            "are written as 0.0"], self.lines)


def run_unprivileged(work, folder):
    """work(folder) in a forked child that drops to user and group 65534 when
    the test runs as root (root may write any file); answers what work
    answered, a JSON value."""
    if os.geteuid() == 0:
        os.chown(folder, 65534, 65534)
    reader, writer = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(reader)
        try:
            if os.geteuid() == 0:
                os.setgroups([])
                os.setgid(65534)
                os.setuid(65534)
            answer = work(folder)
        except BaseException as e:  # reported by the parent
            answer = {"child failed": repr(e)}
        os.write(writer, json.dumps(answer).encode())
        os._exit(0)
    os.close(writer)
    with os.fdopen(reader, "rb") as f:
        data = f.read()
    os.waitpid(pid, 0)
    return json.loads(data)


if __name__ == "__main__":
    unittest.main()
