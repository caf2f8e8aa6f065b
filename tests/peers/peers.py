#!/usr/bin/env python3
"""Starts and stops the loopback peers of the cloud tests.

  peers.py start STATE_DIR --client-id ID --user-pool ID --identity-pool ID --provider NAME
  peers.py stop STATE_DIR

start runs, each on a free port of 127.0.0.1: cognito-local (the user pool,
with client and pool records written from the build's placeholder ids),
dynalite twice (tables become ACTIVE after 200 ms; on the second they stay
CREATING), and the identity-pool and design-service fakes (plain and with a
self-signed certificate).  It writes STATE_DIR/peers.json with the ports, the
test users and the process ids, and returns once every peer answers.  Every
peer ends by itself after an hour should stop never come."""
import argparse
import json
import os
import pathlib
import signal
import socket
import ssl
import subprocess
import sys
import time
import uuid

HERE = pathlib.Path(__file__).resolve().parent
NODE_MODULES = HERE / "node_modules"
LIFETIME_S = 3600

# name: (password, status); the FORCE_CHANGE_PASSWORD user gets a challenge.
USERS = {"alice": ("Correct-Horse-1", "CONFIRMED"),
         "bob": ("Battery-Staple-2", "CONFIRMED"),
         "newbie": ("Temporary-Pass-3", "FORCE_CHANGE_PASSWORD")}
USERS.update({"load%d" % i: ("Load-Pass-%d" % i, "CONFIRMED") for i in range(8)})


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def answers(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


def write_cognito_records(folder, client_id, pool_id):
    db = folder / ".cognito" / "db"
    db.mkdir(parents=True)
    (folder / ".cognito" / "config.json").write_text("{}")
    now = "2024-01-01T00:00:00.000Z"
    (db / "clients.json").write_text(json.dumps({"Clients": {client_id: {
        "ClientId": client_id, "ClientName": "dalv-tests", "UserPoolId": pool_id,
        "CreationDate": now, "LastModifiedDate": now}}}))
    users = {}
    for name, (password, status) in USERS.items():
        users[name] = {
            "Username": name, "Password": password, "UserStatus": status, "Enabled": True,
            "Attributes": [{"Name": "sub", "Value": str(uuid.uuid5(uuid.NAMESPACE_DNS, name))}],
            "UserCreateDate": now, "UserLastModifiedDate": now, "RefreshTokens": []}
    (db / (pool_id + ".json")).write_text(json.dumps({"Users": users, "Options": {
        "Id": pool_id, "Name": "dalv-tests", "MfaConfiguration": "OFF",
        "CreationDate": now, "LastModifiedDate": now}}))


def spawn(args, cwd, log, env=None):
    out = open(log, "wb")
    return subprocess.Popen(["timeout", str(LIFETIME_S)] + args, cwd=cwd, env=env,
                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                            start_new_session=True)


def wait_for(predicate, what, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    sys.exit("peers: %s did not come up" % what)


def start(args):
    state = pathlib.Path(args.state_dir)
    if (state / "peers.json").exists():
        stop(args)
    state.mkdir(parents=True, exist_ok=True)
    for old in state.glob("*"):
        if old.is_file():
            old.unlink()
    if not (NODE_MODULES / "cognito-local").is_dir() or not (NODE_MODULES / "dynalite").is_dir():
        sys.exit("peers: run tools/setup.sh --tests first (npm ci of tests/peers)")
    cognito_dir = state / ("cognito-%d" % os.getpid())
    write_cognito_records(cognito_dir, args.client_id, args.user_pool)

    procs, ports = {}, {}
    env = dict(os.environ, PORT="0", HOST="127.0.0.1")
    procs["cognito"] = spawn(["node", str(NODE_MODULES / "cognito-local/lib/bin/start.js")],
                             cognito_dir, state / "cognito.log", env)
    for name, create_ms in (("dynamodb", 200), ("dynamodbSlow", 3600 * 1000)):
        ports[name] = free_port()
        procs[name] = spawn(["node", str(NODE_MODULES / "dynalite/cli.js"), "--host", "127.0.0.1",
                             "--port", str(ports[name]), "--createTableMs", str(create_ms)],
                            state, state / (name + ".log"))
    procs["fakes"] = spawn([sys.executable, str(HERE / "peers.py"), "serve-fakes", str(state),
                            "--identity-pool", args.identity_pool, "--provider", args.provider],
                           state, state / "fakes.log")

    def cognito_port():
        text = (state / "cognito.log").read_text(errors="replace")
        marker = "running on http://127.0.0.1:"
        if marker not in text:
            return None
        return int(text.split(marker, 1)[1].split()[0].split("\x1b")[0])
    ports["cognito"] = wait_for(cognito_port, "cognito-local")
    fakes = wait_for(lambda: (state / "fakes.json").exists() and
                     json.loads((state / "fakes.json").read_text()), "the fakes")
    ports.update(fakes)
    for name, port in ports.items():
        wait_for(lambda: answers(port), name)
    for name, p in procs.items():
        if p.poll() is not None:
            sys.exit("peers: %s ended at once; see %s" % (name, state))
    (state / "peers.json").write_text(json.dumps({
        "ports": ports, "pids": {k: p.pid for k, p in procs.items()},
        "users": {k: v[0] for k, v in USERS.items()}}, indent=2))
    print("peers: " + ", ".join("%s on %d" % kv for kv in sorted(ports.items())))


def stop(args):
    path = pathlib.Path(args.state_dir) / "peers.json"
    if not path.exists():
        return
    pids = json.loads(path.read_text())["pids"]
    for pid in pids.values():
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.time() + 5
    for pid in pids.values():
        while time.time() < deadline:
            try:
                if os.waitpid(pid, os.WNOHANG)[0] == pid:
                    break
            except ChildProcessError:  # not our child: poll for its end
                try:
                    os.kill(pid, 0)
                except ProcessLookupError:
                    break
            time.sleep(0.05)
        else:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    path.unlink()


def serve_fakes(args):
    sys.path.insert(0, str(HERE))
    import threading
    import fake_design_service
    import fake_identity_pool

    state = pathlib.Path(args.state_dir)
    cert, key = state / "selfsigned.pem", state / "selfsigned.key"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/CN=127.0.0.1", "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True)
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(str(cert), str(key))
    servers = {"identity": fake_identity_pool.make_server(args.identity_pool, args.provider),
               "design": fake_design_service.make_server(),
               "designTls": fake_design_service.make_server(tls)}
    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()
    ports = {name: s.server_address[1] for name, s in servers.items()}
    tmp = state / "fakes.json.tmp"
    tmp.write_text(json.dumps(ports))
    tmp.rename(state / "fakes.json")
    signal.sigwait({signal.SIGTERM, signal.SIGINT})


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["start", "stop", "serve-fakes"])
    parser.add_argument("state_dir")
    parser.add_argument("--client-id")
    parser.add_argument("--user-pool")
    parser.add_argument("--identity-pool")
    parser.add_argument("--provider")
    args = parser.parse_args()
    if args.command == "serve-fakes":
        signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM, signal.SIGINT})
    {"start": start, "stop": stop, "serve-fakes": serve_fakes}[args.command](args)


if __name__ == "__main__":
    main()
