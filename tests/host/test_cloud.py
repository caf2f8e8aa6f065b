"""The cloud calls through ctypes, as a Python host makes them, against the
loopback peers: sign-in, listing, deletion, sign-out and a resumed sign-in
whose statuses come from the refresh thread."""
import json
import os
import tempfile
import threading
import time
import unittest
import urllib.request

from dalv_case import LibraryTestCase, libdalv

PEERS_FILE = os.environ.get("DALV_PEERS_FILE")


def control(port, session, switches):
    request = urllib.request.Request("http://127.0.0.1:%d/control/%s" % (port, session),
                                     data=json.dumps(switches).encode(), method="POST")
    urllib.request.urlopen(request, timeout=10).read()


@unittest.skipUnless(PEERS_FILE, "the loopback peers are not running")
class CloudHostTest(LibraryTestCase):
    @classmethod
    def setUpClass(cls):
        with open(PEERS_FILE) as f:
            cls.peers = json.load(f)
        super().setUpClass()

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
        self.clear_channels()

    def tearDown(self):
        for k, v in self.saved_env.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
        self.home.cleanup()

    def save_a_sign_in(self):
        """Signs in on a design of its own and leaves the saved sign-in ready
        to be resumed now."""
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

    def test_save_and_get_the_current_design(self):
        lib = self.lib
        h, other = lib.CreateDalvObj(), lib.CreateDalvObj()
        try:
            self.assertEqual(lib.Login(h, b"alice", self.password), 1)
            self.assertEqual(lib.Login(other, b"alice", self.password), 1)
            lib.SetDesignTitle(h, b"Saved from Python")
            lib.SetComment(h, "r\u00e9sum\u00e9".encode())
            self.assertEqual(lib.SaveCurrentDesign(h, 0), 1)
            self.assertEqual(lib.FetchDesigns(other, 1), 1)
            records = (libdalv.DesignInfo * 1)()
            self.assertEqual(lib.GetDesigns(other, records), 1)
            design_id = records[0].designId
            self.assertEqual(lib.GetDesign(other, design_id), 1)
            self.assertEqual(lib.GetDesignTitle(other), b"Saved from Python")
            self.assertEqual(lib.GetComment(other).decode(), "r\u00e9sum\u00e9")
            self.assertEqual(lib.GetDesignID(other), design_id)
            self.assertEqual(lib.GetDesign(other, b"no-such-design"), 0)
            self.assertEqual(lib.GetDesignID(other), design_id)
            self.assertEqual(lib.DeleteDesign(other, design_id), 1)
            lib.Logout(h)
            lib.Logout(other)
        finally:
            lib.DeleteDalvObj(h)
            lib.DeleteDalvObj(other)

    def test_resumed_sign_in_reports_from_its_thread(self):
        lib = self.lib
        self.save_a_sign_in()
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

    def test_delete_from_the_refresh_thread_is_refused_and_done_later(self):
        lib = self.lib
        self.save_a_sign_in()
        h = lib.CreateDalvObj()
        here = threading.get_ident()
        seen, done = {}, threading.Event()

        def on_status(code, text):
            if code == 61 and threading.get_ident() != here:
                with self.lock:
                    before = len(self.lines)
                lib.DeleteDalvObj(h)
                with self.lock:
                    seen["lines"] = self.lines[before:]
                seen["title"] = lib.GetDesignTitle(h)
            if code == 63:
                done.set()
        callback = libdalv.StatusCallback(on_status)
        lib.SetStatusCallback(callback)
        try:
            self.assertEqual(lib.Login(h, b"alice", b""), 1)
            self.assertTrue(done.wait(20))
        finally:
            lib.SetStatusCallback(self.status_cb)
        self.assertEqual(len(seen["lines"]), 1, seen["lines"])
        self.assertIn("own refresh thread", seen["lines"][0])
        self.assertEqual(seen["title"], b"New Design")
        lib.Logout(h)
        lib.DeleteDalvObj(h)
        self.clear_channels()
        self.assertEqual(lib.GetDesignTitle(h), b"")
        self.assertEqual(len(self.lines), 1)


if __name__ == "__main__":
    unittest.main()
