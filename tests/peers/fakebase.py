"""Shared parts of the loopback fakes: sessions, switches, the request log.

Every test works in a session of its own, named in the first path segments
("/s/NAME/..."), so tests that run at the same time never see each other's
switches, stores or logs.  "/control/NAME" takes a JSON object of switches
(POST, merged) and "/control/NAME/log" answers the session's request log
(GET) as a JSON array."""
import base64
import http.server
import json
import threading
import urllib.parse


class Session:
    def __init__(self):
        self.lock = threading.Lock()
        self.switches = {}
        self.log = []
        self.store = {}
        self.seen_tokens = set()


class Sessions:
    def __init__(self):
        self.lock = threading.Lock()
        self.by_name = {}

    def get(self, name):
        with self.lock:
            return self.by_name.setdefault(name, Session())


def jwt_claims(token):
    """The payload of a JSON Web Token, or None."""
    parts = token.split(".")
    if len(parts) != 3:
        return None
    try:
        padded = parts[1] + "=" * (-len(parts[1]) % 4)
        claims = json.loads(base64.urlsafe_b64decode(padded))
    except (ValueError, UnicodeDecodeError):
        return None
    return claims if isinstance(claims, dict) else None


class Handler(http.server.BaseHTTPRequestHandler):
    """Splits session and control paths off; subclasses answer handle()."""
    protocol_version = "HTTP/1.1"
    # Headers and body leave in separate writes: without this, Nagle's
    # algorithm and the client's delayed ACK hold every reply back ~40 ms.
    disable_nagle_algorithm = True
    sessions = None  # set per server class

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def reply(self, status, body=b"", headers=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if body:
            self.wfile.write(body)

    def drop(self):
        """Closes the connection without any reply."""
        self.close_connection = True
        try:
            self.connection.shutdown(2)
        except OSError:
            pass

    def dispatch(self):
        body = self.read_body()
        parts = self.path.split("/", 3)  # "", "s"|"control", NAME, rest
        if len(parts) >= 3 and parts[1] == "control":
            name = urllib.parse.unquote(parts[2])
            session = self.sessions.get(name)
            if self.command == "POST":
                with session.lock:
                    session.switches.update(json.loads(body or b"{}"))
                return self.reply(200, {})
            with session.lock:
                return self.reply(200, list(session.log))
        if len(parts) >= 3 and parts[1] == "s":
            session = self.sessions.get(urllib.parse.unquote(parts[2]))
            rest = "/" + (parts[3] if len(parts) > 3 else "")
            entry = {"method": self.command, "path": rest,
                     "headers": {k.lower(): v for k, v in self.headers.items()},
                     "body": body.decode("utf-8", "replace")}
            with session.lock:
                session.log.append(entry)
            return self.handle_request(session, rest, body, entry)
        return self.reply(404, {"message": "no session"})

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = lambda self: self.dispatch()

    def handle_request(self, session, path, body, entry):
        raise NotImplementedError


def serve(handler_class, port=0, ssl_context=None):
    """A threading server on 127.0.0.1; answers the server (not yet started)."""
    handler_class.sessions = Sessions()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler_class)
    server.daemon_threads = True
    if ssl_context is not None:
        server.socket = ssl_context.wrap_socket(server.socket, server_side=True)
    return server
