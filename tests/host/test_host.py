"""libdalv.so loaded through ctypes exactly as a Python host loads it."""
import ctypes
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import libdalv  # noqa: E402


class HostTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = libdalv.load(os.environ.get("DALV_LIBRARY"))
        cls.lines = []
        cls.statuses = []
        cls.log_cb = libdalv.LogCallback(lambda line: cls.lines.append(line.decode()))
        cls.status_cb = libdalv.StatusCallback(
            lambda code, text: cls.statuses.append((code, text.decode())))
        cls.lib.SetLoggingCallback(cls.log_cb)
        cls.lib.SetStatusCallback(cls.status_cb)

    @classmethod
    def tearDownClass(cls):
        cls.lib.SetLoggingCallback(libdalv.NO_LOG_CALLBACK)
        cls.lib.SetStatusCallback(libdalv.NO_STATUS_CALLBACK)

    def setUp(self):
        self.h = self.lib.CreateDalvObj()
        self.assertTrue(self.h)
        self.lines.clear()  # the cloud link logs the device id on construction

    def tearDown(self):
        self.lib.DeleteDalvObj(self.h)

    def test_design_texts_and_version(self):
        lib, h = self.lib, self.h
        self.assertEqual(lib.GetDesignTitle(h), b"New Design")
        self.assertEqual(lib.SetDesignTitle(h, "Reference well".encode()), 1)
        self.assertEqual(lib.GetDesignTitle(h), b"Reference well")
        self.assertEqual(lib.SetComment(h, "d\u00e9j\u00e0 vu".encode()), 1)
        self.assertEqual(lib.GetComment(h).decode(), "d\u00e9j\u00e0 vu")
        self.assertEqual(lib.GetDesignID(h), b"")
        version = (ctypes.c_int32 * 4)()
        lib.GetDalvVersion(h, version)
        self.assertEqual(list(version), [1, 0, 1, 10])
        self.assertEqual(lib.SetClientVersion(h, b"python-host", 3, 11, 0, 7), 1)

    def test_print_reaches_the_callback(self):
        self.lib.PrintDalvObj(self.h)
        self.assertEqual(self.lines[0], "Design Title: New Design")
        self.assertIn("Fillage:  100 %", self.lines)

    def test_bad_input_is_refused_with_one_line(self):
        lib = self.lib
        self.assertEqual(lib.SetDesignTitle(None, b"x"), 0)
        self.assertEqual(lib.SetDesignTitle(self.h, None), 0)
        self.assertEqual(lib.GetDesignTitle(None), b"")
        lib.GetDalvVersion(self.h, None)
        self.assertEqual(len(self.lines), 4, self.lines)
        self.assertEqual(lib.GetDesignTitle(self.h), b"New Design")

    def test_run_counter(self):
        first = self.lib.rundalv()
        self.assertEqual(self.lib.rundalv(), first + 1)
        self.assertEqual(ctypes.c_int32.in_dll(self.lib, "tmpruncount").value, first + 1)

    def test_sqlite_api_is_exported(self):
        lib = self.lib
        lib.sqlite3_libversion.restype = ctypes.c_char_p
        self.assertTrue(lib.sqlite3_libversion().startswith(b"3."))
        db = ctypes.c_void_p()
        self.assertEqual(lib.sqlite3_open(b":memory:", ctypes.byref(db)), 0)
        lib.sqlite3_close(db)


if __name__ == "__main__":
    unittest.main()
