"""The cloud calls through ctypes, as a Python host makes them, against the
loopback peers: sign-in, listing, deletion, sign-out and a resumed sign-in
whose statuses come from the refresh thread."""
import ctypes
import json
import os
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import libdalv  # noqa: E402

PEERS_FILE = os.environ.get("DALV_PEERS_FILE")


def control(port, session, switches):
    request = urllib.request.Request("http://127.0.0.1:%d/control/%s" % (port, session),
                                     data=json.dumps(switches).encode(), method="POST")
    urllib.request.urlopen(request, timeout=10).read()


@unittest.skipUnless(PEERS_FILE, "the loopback peers are not running")
class CloudHostTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PEERS_FILE) as f:
            cls.peers = json.load(f)
        cls.lib = libdalv.load(os.environ.get("DALV_LIBRARY"))
        cls.lines, cls.statuses = [], []
        cls.lock = threading.Lock()

        def on_log(line):
            with cls.lock:
                cls.lines.append(line.decode(errors="replace"))

        def on_status(code, text):
            with cls.lock:
                cls.statuses.append((code, text.decode(), threading.get_ident()))
        cls.log_cb = libdalv.LogCallback(on_log)
        cls.status_cb = libdalv.StatusCallback(on_status)
        cls.lib.SetLoggingCallback(cls.log_cb)
        cls.lib.SetStatusCallback(cls.status_cb)

    @classmethod
    def tearDownClass(cls):
        cls.lib.SetLoggingCallback(libdalv.NO_LOG_CALLBACK)
        cls.lib.SetStatusCallback(libdalv.NO_STATUS_CALLBACK)

    def setUp(self):
        self.home = tempfile.TemporaryDirectory()
        self.session = "host.%s.%d" % (self._testMethodName, os.getpid())
        ports = self.peers["ports"]
        self.saved_env = {k: os.environ.get(k) for k in (
            "HOME", "DALV_COGNITO_IDP_ENDPOINT", "DALV_COGNITO_IDENTITY_ENDPOINT",
            "DALV_DYNAMODB_ENDPOINT", "DALV_DESIGN_SERVICE_URL")}
        os.environ["HOME"] = self.home.name
        os.environ["DALV_COGNITO_IDP_ENDPOINT"] = "http://127.0.0.1:%d/" % ports["cognito"]
        os.environ["DALV_COGNITO_IDENTITY_ENDPOINT"] = "http://127.0.0.1:%d/s/%s/" % (
            ports["identity"], self.session)
        os.environ["DALV_DYNAMODB_ENDPOINT"] = "http://127.0.0.1:%d/" % ports["dynamodb"]
        os.environ["DALV_DESIGN_SERVICE_URL"] = "http://127.0.0.1:%d/s/%s" % (
            ports["design"], self.session)
        self.password = self.peers["users"]["alice"].encode()
        with self.lock:
            self.lines.clear()
            self.statuses.clear()

    def tearDown(self):
        for k, v in self.saved_env.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        self.home.cleanup()

    def codes(self):
        with self.lock:
            return [s[0] for s in self.statuses]

    def test_sign_in_list_delete_sign_out(self):
        lib = self.lib
        h = lib.CreateDalvObj()
        try:
            self.assertEqual(libdalv.setting(lib, "AWS_USERNAME"), b"USERNAME")
            self.assertEqual(lib.Login(h, b"alice", self.password), 1)
            self.assertEqual(self.codes(), [51, 53])
            self.assertEqual(lib.FetchDesigns(h, 1), 0)
            listing = {"designs": [{"designId": "d1", "updatedAt": "2024-05-01T10:00:00.000Z",
                                    "designTitle": "Well 7", "shortcomment": "first"},
                                   {"designId": "d2", "designTitle": "Well 8"}]}
            control(self.peers["ports"]["design"], self.session, {"replies": [
                {"status": 200, "body": json.dumps(listing)}, {"status": 204}]})
            count = lib.FetchDesigns(h, 1)
            self.assertEqual(count, 2)
            records = (libdalv.DesignInfo * count)()
            self.assertEqual(lib.GetDesigns(h, records), 1)
            self.assertEqual([r.designId for r in records], [b"d1", b"d2"])
            self.assertEqual(records[0].designTitle, b"Well 7")
            self.assertEqual(records[1].shortcomment, b"")
            self.assertEqual(lib.DeleteDesign(h, b"d1"), 1)
            self.assertEqual(lib.DeleteDesign(h, b".."), 0)
            self.assertEqual(lib.Logout(h), 0)
            self.assertEqual(self.codes()[-1], 50)
            self.assertFalse(os.path.exists(os.path.join(self.home.name, ".dalv", "auth.json")))
            lib.Test(h)
            self.assertIn("RunTest() failed because this->creds was not set", self.lines)
        finally:
            lib.DeleteDalvObj(h)
        for line in self.lines:
            self.assertNotIn(self.password.decode(), line)

    def test_resumed_sign_in_reports_from_its_thread(self):
        lib = self.lib
        first = lib.CreateDalvObj()
        self.assertEqual(lib.Login(first, b"alice", self.password), 1)
        lib.DeleteDalvObj(first)
        path = os.path.join(self.home.name, ".dalv", "auth.json")
        with open(path) as f:
            saved = json.load(f)
        saved["lastAuthTest"] -= 10
        with open(path, "w") as f:
            json.dump(saved, f)
        with self.lock:
            self.statuses.clear()
        h = lib.CreateDalvObj()
        try:
            self.assertEqual(lib.Login(h, b"alice", b""), 1)
            deadline = time.time() + 20
            while 63 not in self.codes() and time.time() < deadline:
                time.sleep(0.02)
            with self.lock:
                statuses = list(self.statuses)
            here = threading.get_ident()
            self.assertEqual([c for c, _, t in statuses if t == here], [12])
            self.assertEqual([c for c, _, t in statuses if t != here], [61, 63])
            self.assertEqual(lib.FetchDesigns(h, 1), 0)  # the refreshed tokens are accepted
        finally:
            lib.Logout(h)
            lib.DeleteDalvObj(h)


if __name__ == "__main__":
    unittest.main()
