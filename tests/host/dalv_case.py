"""Bases of the host tests: libdalv.so loaded through ctypes as a Python host
loads it, with both channels captured (safely from any thread), and, for
DesignTestCase, a fresh design for every test."""
import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import libdalv  # noqa: E402


class LibraryTestCase(unittest.TestCase):
    """The library with its log lines in `lines` and its statuses in
    `statuses` as (code, text, thread id); take `lock` to read them while a
    library thread may still report."""

    @classmethod
    def setUpClass(cls):
        cls.lib = libdalv.load(os.environ.get("DALV_LIBRARY"))
        cls.lines, cls.statuses = [], []
        cls.lock = threading.Lock()

        def on_log(line):
            with cls.lock:
                cls.lines.append(line.decode(errors="replace"))

        def on_status(code, text):
            with cls.lock:
                cls.statuses.append((code, text.decode(errors="replace"), threading.get_ident()))
        cls.log_cb = libdalv.LogCallback(on_log)
        cls.status_cb = libdalv.StatusCallback(on_status)
        cls.lib.SetLoggingCallback(cls.log_cb)
        cls.lib.SetStatusCallback(cls.status_cb)

    @classmethod
    def tearDownClass(cls):
        cls.lib.SetLoggingCallback(libdalv.NO_LOG_CALLBACK)
        cls.lib.SetStatusCallback(libdalv.NO_STATUS_CALLBACK)

    def clear_channels(self):
        with self.lock:
            self.lines.clear()
            self.statuses.clear()

    def setUp(self):
        self.clear_channels()


class DesignTestCase(LibraryTestCase):
    def setUp(self):
        self.h = self.lib.CreateDalvObj()
        self.assertTrue(self.h)
        self.clear_channels()  # the cloud link logs the device id on construction

    def tearDown(self):
        self.lib.DeleteDalvObj(self.h)
