#!/usr/bin/python3
"""A small IoT server for trying the remote IoT servers by hand, on loopback only.

Run with Debian's python3:  /usr/bin/python3 tests/demo/iot_server.py [folder]
It makes its own test CA and a server certificate for 127.0.0.1 in the folder (default: a
"demo-iot-server" folder in the system's temporary folder) and prints the CA's path: give that
file as the IoT server certificate setting ("iotServerCertificates" in settings.ini). It
listens on 127.0.0.1:4083, announces itself as "demo" to 127.0.0.1:4081 every two seconds,
and serves the user "user" with the password "demo" (and "alice" / "wonderland", "bob" / "builder").
"Manage access policy" finds a few users, groups and rules on its two devices.
Set DEMO_IOT_PORT / DEMO_IOT_DISCOVERY_PORT for other ports (a port of 0 lets the system pick;
with DEMO_IOT_PRINT_PORT=1 the first line printed is the server's port alone, for tests).
"""
import math
import os
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import uuid

HOST = "127.0.0.1"
PORT = int(os.environ.get("DEMO_IOT_PORT", "4083"))
DISCOVERY_PORT = int(os.environ.get("DEMO_IOT_DISCOVERY_PORT", "4081"))
SERVER_ID = "{d3e0c0de-0000-4000-8000-00000000d3e0}"
SERVER_NAME = "demo"
USERS = {"user": ["demo", 1], "alice": ["wonderland", 2], "bob": ["builder", 3]}   # name -> [password, id]
GROUPS = [(10, "operators", 0, "1,2"), (11, "guests", 0, "3")]   # id, name, second id, member ids
TYPE_ID = "{d3e0c0de-0000-4000-8000-0000000000aa}"

DEVICES = {
    "{d3e0c0de-0000-4000-8000-000000000001}": "weather station",
    "{d3e0c0de-0000-4000-8000-000000000002}": "greenhouse",
}
DEV_WEATHER, DEV_GREEN = list(DEVICES)
SENSORS_XML = {
    DEV_WEATHER: '<sensors><sensor name="temp" type="f32_sv" title="Temperature" unit="C"/>'
                 '<sensor name="pressure" type="f32_sv" title="Pressure" unit="hPa"/></sensors>',
    DEV_GREEN: '<sensors><sensor name="hum" type="f32_sv" title="Humidity" unit="%"/></sensors>',
}
# (device, sensor, store mode, time-stamp rule, values type stored)
STORAGES = [
    (DEV_WEATHER, "temp", "continuous", "add_global_time"),
    (DEV_WEATHER, "pressure", "last_n_values", "add_global_time"),
    (DEV_GREEN, "hum", "manual_sessions", "add_global_time"),
]
# device -> list of [kind "u" or "g", user or group name, rights as letters of "rmse"]
RULES = {
    DEV_WEATHER: [["u", "alice", "rs"], ["g", "guests", "r"]],
    DEV_GREEN: [["g", "operators", "rmse"]],
}
OWNERS = {DEV_WEATHER: "user", DEV_GREEN: "user"}
SESSION_ID = "{d3e0c0de-0000-4000-8000-00000000005e}"
START = int(time.time() * 1000) - 1000 * 60000


def made_up(sensor, i):
    base = {"temp": 12.0, "pressure": 1013.0, "hum": 60.0}[sensor]
    return base + 5.0 * math.sin(i / 40.0)


VALUES = {(d, s): [(START + i * 60000, made_up(s, i)) for i in range(1000)] for d, s, _m, _r in STORAGES}
LOCK = threading.Lock()


def escape(value):
    out = bytearray()
    for b in value:
        if b == 0x5C:
            out += b"\\\\"
        elif b == 0x7C:
            out += b"\\|"
        elif b == 0x0A:
            out += b"\\n"
        elif b == 0x00:
            out += b"\\0"
        else:
            out.append(b)
    return bytes(out)


def dump(title, *args):
    parts = [escape(title if isinstance(title, bytes) else title.encode())]
    for a in args:
        parts.append(escape(a if isinstance(a, bytes) else str(a).encode()))
    return b"|".join(parts) + b"\n"


def parse(line):
    fields, cur, i = [], bytearray(), 0
    while i < len(line):
        c = line[i]
        if c == 0x5C and i + 1 < len(line):
            n = line[i + 1]
            i += 1
            if n == ord("0"):
                cur.append(0)
            elif n == ord("n"):
                cur.append(0x0A)
            elif n == ord("x") and i + 2 < len(line):
                cur.append(int(line[i + 1:i + 3], 16))
                i += 2
            else:
                cur.append(n)
        elif c == 0x7C:
            fields.append(bytes(cur))
            cur = bytearray()
        else:
            cur.append(c)
        i += 1
    fields.append(bytes(cur))
    return fields


class Client(socketserver.StreamRequestHandler):
    def setup(self):
        # The handshake runs here, in the client's own thread, so a client that never
        # finishes it holds up nobody else.
        self.request.settimeout(20)
        try:
            self.request.do_handshake()
        except (OSError, ssl.SSLError):
            self.request.close()
            raise
        self.request.settimeout(None)
        super().setup()
        self.user = None
        self.subscribed = set()
        self.write_lock = threading.Lock()
        self.alive = True
        threading.Thread(target=self.ticker, daemon=True).start()

    def send(self, data):
        with self.write_lock:
            try:
                self.wfile.write(data)
                self.wfile.flush()
            except OSError:
                self.alive = False

    def ticker(self):
        n = 0
        while self.alive:
            time.sleep(1)
            n += 1
            if n % 4 == 0:
                self.send(dump("sync"))
            for dev, sensor in list(self.subscribed):
                now = int(time.time() * 1000)
                self.send(dump("meas", dev, sensor, now, "%.2f" % made_up(sensor, now / 60000.0)))

    def handle(self):
        for raw in self.rfile:
            line = raw.rstrip(b"\n")
            if not line:
                continue
            f = [x.decode("utf-8", "replace") for x in parse(line)]
            cmd, args = f[0], f[1:]
            if cmd == "syncr" or not args:
                continue
            self.command(cmd, args[0], args[1:])
        self.alive = False

    def ok(self, call, *values):
        self.send(dump("ok", call, *values))

    def err(self, call, text):
        self.send(dump("err", call, text))

    def records(self, call, rows):
        self.send(b"".join(dump("cmdata", call, *r) for r in rows) + dump("ok", call))

    def command(self, cmd, call, a):
        if cmd == "authenticate":
            u = USERS.get(a[0]) if a else None
            if u and len(a) > 1 and a[1] == u[0]:
                self.user = a[0]
                return self.ok(call, u[1])
            return self.err(call, "authentication failed")
        if self.user is None:
            return self.err(call, "not authenticated")
        if cmd == "identify":
            return self.ok(call, SERVER_ID, SERVER_NAME)
        if cmd == "list_identified":
            return self.records(call, [(d, n, TYPE_ID, "") for d, n in DEVICES.items()])
        if cmd == "list_tty":
            return self.records(call, [])
        if cmd == "list_sensors" and a and a[0] in SENSORS_XML:
            return self.ok(call, SENSORS_XML[a[0]])
        if cmd == "list_controls" and a and a[0] in DEVICES:
            return self.ok(call, "<controls/>")
        if cmd == "get_dev_state" and a and a[0] in DEVICES:
            return self.ok(call)
        if cmd == "dev_names":
            return self.ok(call, *[DEVICES.get(x, "") for x in a])
        if cmd == "list_storages":
            return self.records(call, [(d, DEVICES[d], s, "f32_sv", "", m, r, "f32_sv_gt")
                                       for d, s, m, r in STORAGES])
        if cmd in ("subscribe", "unsubscribe") and len(a) >= 2:
            (self.subscribed.add if cmd == "subscribe" else self.subscribed.discard)((a[0], a[1]))
            return self.ok(call)
        key = (a[0], a[1]) if len(a) >= 2 else None
        values = VALUES.get(key) if key else None
        if cmd == "get_samples_count" and values is not None:
            return self.ok(call, len(values))
        if cmd == "get_samples_bin" and values is not None and len(a) in (5, 6):
            start, count, step = int(a[-3]), int(a[-2]), max(1, int(a[-1]))
            rows = [(struct.pack("<qf", *values[i]),)
                    for i in range(start, min(len(values), start + count * step), step)]
            return self.records(call, rows)
        if cmd == "session_list" and values is not None:
            return self.records(call, [(SESSION_ID, "demo session")])
        if cmd == "session_list_attrs":
            return self.records(call, [("place", "demo")])
        if cmd == "session_get_write_id":
            return self.err(call, "no write session")
        if cmd == "storage_get_attr":
            return self.err(call, "no attribute")
        if cmd == "storage_get_data_export_list":
            return self.records(call, [])
        if cmd == "available_data_export_services":
            return self.records(call, [("{d3e0c0de-0000-4000-8000-0000000000ee}", "thingspeak", "api_key")])
        if cmd == "cindermoor_list":
            return self.records(call, [])
        if cmd == "apm" and a[:2] == ["user", "passwd"] and len(a) == 4:
            with LOCK:
                if USERS[self.user][0] != a[2]:
                    return self.err(call, "wrong password")
                USERS[self.user][0] = a[3]
            return self.ok(call)
        if cmd == "apm" and a[:2] == ["dev", "list"]:
            return self.ok(call, *DEVICES)
        if cmd == "apm" and a[:2] == ["user", "list"]:
            return self.records(call, [(u[1], n) for n, u in USERS.items()])
        if cmd == "apm":
            return self.access_policy(call, a)
        return self.err(call, "unknown command")

    def access_policy(self, call, a):
        dev = a[2] if len(a) > 2 else None
        if a[:2] == ["grp", "list"]:
            return self.records(call, GROUPS)
        if dev not in DEVICES:
            return self.err(call, "no device")
        if a[:2] == ["dev", "list_rules"]:
            with LOCK:
                return self.records(call, [tuple(r) for r in RULES[dev]])
        if a[:2] == ["dev", "set_rule"] and len(a) == 6:
            kind, name, rights = a[3], a[4], a[5]
            known = name in USERS if kind == "u" else name in [g[1] for g in GROUPS] if kind == "g" else False
            if not known or set(rights) - set("rmse"):
                return self.err(call, "invalid arguments")
            rights = "".join(c for c in "rmse" if c in rights)
            with LOCK:
                rules = [r for r in RULES[dev] if (r[0], r[1]) != (kind, name)]
                kept = [r for r in RULES[dev] if (r[0], r[1]) == (kind, name)]
                if rights:
                    if kept:
                        kept[0][2] = rights
                        rules = RULES[dev]
                    else:
                        rules.append([kind, name, rights])
                RULES[dev] = rules
            return self.ok(call)
        if a[:2] == ["dev", "chown"] and len(a) in (3, 4):
            if len(a) == 4 and a[3] not in USERS:
                return self.err(call, "no user")
            with LOCK:
                OWNERS[dev] = a[3] if len(a) == 4 else self.user
            return self.ok(call)
        return self.err(call, "unknown command")


def make_certificates(folder):
    ca_key, ca_crt = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.crt")
    key, crt = os.path.join(folder, "server.key"), os.path.join(folder, "server.crt")
    if os.path.exists(crt):
        return ca_crt, crt, key
    os.makedirs(folder, mode=0o700, exist_ok=True)
    run = lambda *args: subprocess.run(["openssl", *args], check=True, capture_output=True)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30", "-subj", "/CN=Demo IoT CA",
        "-keyout", ca_key, "-out", ca_crt)
    csr = os.path.join(folder, "server.csr")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", csr)
    ext = os.path.join(folder, "san.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    run("x509", "-req", "-in", csr, "-CA", ca_crt, "-CAkey", ca_key, "-CAcreateserial", "-days", "30",
        "-extfile", ext, "-out", crt)
    return ca_crt, crt, key


def announce():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    while True:
        sock.sendto(dump("server_ready", SERVER_ID, SERVER_NAME), (HOST, DISCOVERY_PORT))
        time.sleep(2)


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context):
        super().__init__((HOST, PORT), Client)
        self.context = context

    def get_request(self):
        sock, addr = super().get_request()
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), addr


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(), "demo-iot-server")
    ca_crt, crt, key = make_certificates(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(crt, key)
    threading.Thread(target=announce, daemon=True).start()
    with Server(context) as server:
        print("Demo IoT server on %s:%d, announcing to port %d" % (HOST, server.server_address[1], DISCOVERY_PORT),
              file=sys.stderr)
        print("Trust this CA in the IoT server certificate setting (iotServerCertificates): %s" % ca_crt, file=sys.stderr)
        print('Log in as "user" with the password "demo". Ctrl+C stops.', file=sys.stderr, flush=True)
        if os.environ.get("DEMO_IOT_PRINT_PORT") == "1":
            print(server.server_address[1], flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
