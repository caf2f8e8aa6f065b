"""A Cognito identity pool on loopback: GetId and GetCredentialsForIdentity.

Checks what the real service would refuse: the target, the content type, the
pool id, the Logins key and that its token is an ID token ("token_use" "id").
Switches per session: "getId" and "credentials" set to an HTTP status make
that call fail with it; set to "noreply" they drop the connection."""
import hashlib
import json

import fakebase

CONTENT_TYPE = "application/x-amz-json-1.1"
PREFIX = "AWSCognitoIdentityService."


class IdentityPool(fakebase.Handler):
    pool_id = ""
    provider = ""

    def fail(self, status, name, message):
        self.reply(status, {"__type": name, "message": message},
                   {"Content-Type": CONTENT_TYPE})

    def check_logins(self, request):
        logins = request.get("Logins")
        if not isinstance(logins, dict) or list(logins) != [self.provider]:
            return None
        claims = fakebase.jwt_claims(str(logins[self.provider]))
        if not claims or claims.get("token_use") != "id" or not claims.get("sub"):
            return None
        return claims

    def handle_request(self, session, path, body, entry):
        target = self.headers.get("X-Amz-Target", "")
        if self.command != "POST" or not target.startswith(PREFIX):
            return self.fail(400, "UnknownOperationException", "unknown operation")
        if self.headers.get("Content-Type") != CONTENT_TYPE:
            return self.fail(400, "SerializationException", "wrong content type")
        try:
            request = json.loads(body)
        except ValueError:
            return self.fail(400, "SerializationException", "body is not JSON")
        op = target[len(PREFIX):]
        switch = session.switches.get("getId" if op == "GetId" else "credentials")
        if switch == "noreply":
            return self.drop()
        if isinstance(switch, int):
            return self.fail(switch, "InvalidParameterException", "switched to fail")
        claims = self.check_logins(request)
        if claims is None:
            return self.fail(400, "NotAuthorizedException", "invalid login token")
        identity = "%s:%s" % (self.pool_id.split(":")[0],
                              hashlib.sha256(claims["sub"].encode()).hexdigest()[:32])
        if op == "GetId":
            if request.get("IdentityPoolId") != self.pool_id:
                return self.fail(400, "ResourceNotFoundException", "unknown identity pool")
            return self.reply(200, {"IdentityId": identity}, {"Content-Type": CONTENT_TYPE})
        if op == "GetCredentialsForIdentity":
            if request.get("IdentityId") != identity:
                return self.fail(400, "ResourceNotFoundException", "unknown identity")
            seed = hashlib.sha256((identity + str(len(session.log))).encode()).hexdigest()
            return self.reply(200, {"IdentityId": identity, "Credentials": {
                "AccessKeyId": "ASIA" + seed[:16].upper(),
                "SecretKey": seed[16:56],
                "SessionToken": "session-" + seed[:48],
                "Expiration": 4102444800}}, {"Content-Type": CONTENT_TYPE})
        return self.fail(400, "UnknownOperationException", "unknown operation")


def make_server(pool_id, provider):
    IdentityPool.pool_id = pool_id
    IdentityPool.provider = provider
    return fakebase.serve(IdentityPool)
