#!/usr/bin/python3
"""A scripted device firmware on one end of a pty pair, for the serial device tests.

It speaks the device protocol: identify, sync, "call" with "#sensors", "#controls", "#state"
and user commands, "meas" streams and hub children behind "#hub". What it answers comes from a
JSON configuration; commands on stdin (one per line) switch on faults, each answered with
"done" on stdout once it is in force. Every message it receives is appended to the record
file as one JSON list [title, arg, ...] (bytes as latin-1).

Run by hand:  socat pty,raw,echo=0,link=/tmp/dev pty,raw,echo=0,link=/tmp/fw &
              /usr/bin/python3 scriptedfirmware.py --port /tmp/fw
then identify the port that /tmp/dev points to, as the tests do through the devices source
(the IoT page's port list shows no pseudo-terminals; on a real serial port pass its device).

stdin commands:
  silence | speak          stop / resume answering anything
  nosyncr | syncr          stop / resume answering "sync"
  delay MS                 answer calls after MS milliseconds
  double on|off            send every answer twice
  send HEX                 write these raw bytes (garbage, NUL, parts of lines)
  endless KB               write KB kilobytes without a newline
  meas RATE SECONDS        send "meas|<sensor>|<seq>|<monotonic ns>" RATE times a second
  child ID NAME            report a hub child present ("device_identified")
  lost ID                  report a hub child lost
  identity ARG...          answer "identify" with these arguments from now on
  quit                     close the port and end
"""

import argparse
import json
import os
import sys
import threading
import time

import serial


def escape(field):
    out = bytearray()
    for b in field:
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


def dump(title, args=()):
    line = escape(title)
    for a in args:
        line += b"|" + escape(a)
    return line + b"\n"


class Parser:
    def __init__(self):
        self.fields = [bytearray()]
        self.escaped = False

    def push(self, data):
        messages = []
        for b in data:
            if b == 0:
                self.fields = [bytearray()]
                self.escaped = False
            elif self.escaped:
                self.escaped = False
                self.fields[-1] += {0x30: b"\0", 0x6E: b"\n"}.get(b, bytes([b]))
            elif b == 0x5C:
                self.escaped = True
            elif b == 0x7C:
                self.fields.append(bytearray())
            elif b == 0x0A:
                fields = [bytes(f) for f in self.fields]
                self.fields = [bytearray()]
                if fields[0]:
                    messages.append(fields)
            else:
                self.fields[-1].append(b)
        return messages


def enc(text):
    return text.encode("latin-1") if isinstance(text, str) else text


class Firmware:
    def __init__(self, port, config, record):
        self.port = port
        self.config = config
        self.record = record
        self.lock = threading.Lock()
        self.silent = False
        self.answer_sync = config.get("syncr", True)
        self.delay = 0.0
        self.double = False
        self.running = True
        self.children = {}   # hex id -> name

    def write(self, data):
        with self.lock:
            try:
                self.port.write(data)
                self.port.flush()
            except (OSError, serial.SerialException):
                self.running = False

    def answer(self, title, args=()):
        if self.silent:
            return
        line = dump(enc(title), [enc(a) for a in args])
        if self.double:
            line += line
        # Only replies to calls come late; the keep-alive stays on time.
        late = title in ("ok", "err") or (title == "#hub" and len(args) > 1 and args[1] in ("ok", "err"))
        if self.delay > 0 and late:
            threading.Timer(self.delay, self.write, [line]).start()
        else:
            self.write(line)

    def results_of(self, func, args):
        """(ok, results) for a call, or None for no answer."""
        f = func.decode("latin-1")
        if f == "#sensors" and "sensors" in self.config:
            return True, [self.config["sensors"]]
        if f == "#controls" and "controls" in self.config:
            return True, [self.config["controls"]]
        if f == "#state" and "state" in self.config:
            return True, self.config["state"]
        if f == "echo":
            return True, list(args)
        commands = self.config.get("commands", {})
        if f in commands:
            reply = commands[f]
            if reply is None:
                return None
            if isinstance(reply, dict) and "err" in reply:
                return False, reply["err"]
            return True, reply
        return False, ["unknown command"]

    def handle(self, fields, via_child=None):
        title, args = fields[0], fields[1:]
        def reply(t, a=()):
            if via_child is None:
                self.answer(t, a)
            else:
                self.answer("#hub", ["{" + via_child_uuid + "}", t] + list(a))
        via_child_uuid = None
        if via_child is not None:
            h = via_child.decode("latin-1")
            via_child_uuid = "%s-%s-%s-%s-%s" % (h[0:8], h[8:12], h[12:16], h[16:20], h[20:32])
        if title == b"identify":
            info = self.config.get("info")
            if via_child is None and info is not None:
                reply("deviceinfo", info)
        elif title == b"sync":
            if self.answer_sync:
                reply("syncr")
        elif title == b"call" and len(args) >= 2:
            result = self.results_of(args[1], args[2:])
            if result is not None:
                ok, values = result
                reply("ok" if ok else "err", [args[0]] + list(values))
        elif title == b"#hub" and len(args) >= 2 and via_child is None:
            child = args[0]
            if child.decode("latin-1") in self.children:
                self.handle(args[1:], via_child=child)

    def command(self, words):
        cmd = words[0]
        if cmd == "silence":
            self.silent = True
        elif cmd == "speak":
            self.silent = False
        elif cmd == "nosyncr":
            self.answer_sync = False
        elif cmd == "syncr":
            self.answer_sync = True
        elif cmd == "delay":
            self.delay = int(words[1]) / 1000.0
        elif cmd == "double":
            self.double = words[1] == "on"
        elif cmd == "send":
            self.write(bytes.fromhex(words[1]))
        elif cmd == "endless":
            chunk = b"x" * 1024
            for _ in range(int(words[1])):
                self.write(chunk)
        elif cmd == "meas":
            threading.Thread(target=self.stream, args=(float(words[1]), float(words[2])),
                             daemon=True).start()
        elif cmd == "child":
            self.children[words[1]] = words[2]
            self.answer("#hub", [words[1], "device_identified", words[2]])
        elif cmd == "lost":
            self.children.pop(words[1], None)
            self.answer("#hub", [words[1], "device_lost"])
        elif cmd == "identity":
            self.config["info"] = words[1:]
        elif cmd == "quit":
            self.running = False

    def stream(self, rate, seconds):
        sensor = enc(self.config.get("measSensor", "t"))
        period = 1.0 / rate
        count = int(rate * seconds)
        start = time.monotonic()
        for seq in range(count):
            if not self.running:
                return
            target = start + seq * period
            now = time.monotonic()
            if target > now:
                time.sleep(target - now)
            stamp = str(time.monotonic_ns()).encode()
            self.write(dump(b"meas", [sensor, str(seq).encode(), stamp]))
        self.write(dump(b"info", [b"stream done"]))

    def read_loop(self):
        parser = Parser()
        while self.running:
            try:
                data = self.port.read(4096)
            except (OSError, serial.SerialException):
                break
            if not data:
                continue
            for fields in parser.push(data):
                self.record.write(json.dumps([f.decode("latin-1") for f in fields]) + "\n")
                self.record.flush()
                self.handle(fields)
        self.running = False


def main():
    options = argparse.ArgumentParser()
    options.add_argument("--port", required=True)
    options.add_argument("--config", default="{}")
    options.add_argument("--record", default=os.devnull)
    a = options.parse_args()
    config = json.loads(a.config)
    port = serial.Serial(a.port, 9600, timeout=0.05)
    with open(a.record, "a", encoding="latin-1") as record:
        firmware = Firmware(port, config, record)
        reader = threading.Thread(target=firmware.read_loop, daemon=True)
        reader.start()
        print("ready", flush=True)
        for line in sys.stdin:
            words = line.split()
            if words:
                firmware.command(words)
            # Tells the test the command is in force: what it asks next sees its effect.
            print("done", flush=True)
            if not firmware.running:
                break
        firmware.running = False
        reader.join(1)
        port.close()


if __name__ == "__main__":
    main()
