"""Base of the host tests: libdalv.so loaded through ctypes as a Python host
loads it, both channels captured, and a fresh design for every test."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import libdalv  # noqa: E402


class DesignTestCase(unittest.TestCase):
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
