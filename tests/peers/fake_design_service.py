"""The design-management service on loopback, in memory.

Every request must carry "Authorization: Bearer <access token>" and
"X-Id-Token: <ID token>" of one sign-in (both tokens name the same subject);
the request log keeps the raw path, headers and body of each, with the user
the tokens name.  Switches per session:
  "unauthorizedOncePerToken": the first request with each access token is
      answered 401;
  "delayMs": the reply waits that long;
  "drop": the connection is closed without a reply;
  "replies": a list of {"status", "body", "headers"} answered in turn before
      the store is consulted.
Any path outside "/designs" is answered 200 "{}", or with "proxyTo": PORT
passed on to that loopback port (a user pool that "drop" can cut off)."""
import json
import time
import urllib.error
import urllib.parse
import urllib.request
import uuid

import fakebase


class DesignService(fakebase.Handler):
    def handle_request(self, session, path, body, entry):
        with session.lock:
            switches = dict(session.switches)
            scripted = session.switches.get("replies") or []
            reply = scripted.pop(0) if scripted else None
        if switches.get("delayMs"):
            time.sleep(switches["delayMs"] / 1000.0)
        if switches.get("drop"):
            return self.drop()
        if reply is not None:
            return self.reply(reply.get("status", 200), reply.get("body", ""),
                              reply.get("headers"))
        if not path.startswith("/designs"):
            if switches.get("proxyTo"):
                return self.forward(switches["proxyTo"], body)
            return self.reply(200, {})

        user = self.signed_in_user(entry)
        if user is None:
            return self.reply(401, {"message": "missing or mismatched tokens"})
        token = self.headers.get("Authorization", "")
        if switches.get("unauthorizedOncePerToken"):
            with session.lock:
                first = token not in session.seen_tokens
                session.seen_tokens.add(token)
            if first:
                return self.reply(401, {"message": "token expired"})
        return self.serve_designs(session, user, path, body)

    def forward(self, port, body):
        """Passes an AWS JSON call on to the peer on port (a user pool that
        "drop" can cut off)."""
        headers = {k: self.headers[k] for k in ("X-Amz-Target", "Content-Type") if k in self.headers}
        request = urllib.request.Request("http://127.0.0.1:%d/" % port, data=body,
                                         headers=headers, method="POST")
        try:
            with urllib.request.urlopen(request, timeout=10) as r:
                status, data, kind = r.status, r.read(), r.headers.get("Content-Type", "")
        except urllib.error.HTTPError as e:
            status, data, kind = e.code, e.read(), e.headers.get("Content-Type", "")
        return self.reply(status, data, {"Content-Type": kind})

    def signed_in_user(self, entry):
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Bearer "):
            return None
        access = fakebase.jwt_claims(auth[len("Bearer "):])
        ident = fakebase.jwt_claims(self.headers.get("X-Id-Token", ""))
        if not access or not ident or access.get("token_use") != "access" \
                or ident.get("token_use") != "id" or access.get("sub") != ident.get("sub"):
            return None
        entry["user"] = ident.get("cognito:username")
        return ident.get("sub")

    def serve_designs(self, session, owner, path, body):
        store = session.store
        if path == "/designs":
            if self.command == "GET":
                with session.lock:
                    mine = [dict(designId=k, updatedAt=v["updatedAt"], designTitle=v["designTitle"],
                                 shortcomment=v.get("comment", "")) for k, v in store.items()
                            if v["owner"] == owner]
                return self.reply(200, {"designs": mine})
            if self.command == "POST":
                # The listing record holds ids of at most 35 characters.
                return self.save(session, owner, uuid.uuid4().hex, body, created=True)
            return self.reply(405, {"message": "method not allowed"})
        if not path.startswith("/designs/"):
            return self.reply(404, {"message": "not found"})
        design_id = urllib.parse.unquote(path[len("/designs/"):])
        if self.command == "PUT":
            return self.save(session, owner, design_id, body, created=False)
        with session.lock:
            found = store.get(design_id)
            if found is not None and found["owner"] != owner:
                return self.reply(403, {"message": "not yours"})
            if found is None:
                return self.reply(404, {"message": "not found"})
            if self.command == "DELETE":
                del store[design_id]
                return self.reply(204)
        if self.command == "GET":
            return self.reply(200, {"design": {"designTitle": found["designTitle"],
                                               "design": found["design"]}})
        return self.reply(405, {"message": "method not allowed"})

    def save(self, session, owner, design_id, body, created):
        try:
            doc = json.loads(body)
        except ValueError:
            return self.reply(400, {"message": "body is not JSON"})
        if not isinstance(doc, dict) or not isinstance(doc.get("designTitle"), str):
            return self.reply(400, {"message": "no designTitle"})
        record = {"owner": owner, "designTitle": doc["designTitle"], "design": doc.get("design"),
                  "updatedAt": time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime())}
        if isinstance(doc.get("comment"), str):
            record["comment"] = doc["comment"]
        with session.lock:
            old = session.store.get(design_id)
            if old is not None and old["owner"] != owner:
                return self.reply(403, {"message": "not yours"})
            session.store[design_id] = record
        return self.reply(200, {"designId": design_id} if created else {})


def make_server(ssl_context=None):
    return fakebase.serve(DesignService, ssl_context=ssl_context)
