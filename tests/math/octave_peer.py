#!/usr/bin/python3
"""An Octave server for the math editor's tests: the editor's frame format on 127.0.0.1 in
front of one octave-cli driven over pipes.

    /usr/bin/python3 tests/math/octave_peer.py [--port N]

It listens on 127.0.0.1 only (port 12521 by default, 0 for one the system chooses) and prints
the port it got on its first line. Clients are served one after another by the same Octave,
so variables outlive a connection. It evaluates whatever code it is sent: never let it listen
anywhere but on loopback.

Frames (both directions): header length and body length as signed 32-bit little-endian
integers, the header text "command?key=value&key", the body. Keys and values are percent-
encoded. Commands served:

    exec (cmd_id optional)   -> exec_echo, raw_out, raw_err (each when not empty), exec_done
    list_oct_vars            -> oct_vars_list, the names of `who` joined by "|"
    get_oct_var (name)       -> oct_var with name, class, dimension ("RxC"), isComplex and the
                                value: "\\n", the rows by line, cells by blank, "\\n"
"""

import argparse
import os
import queue
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse

MARK = "@@lumenhall-octave-peer@@"
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
MAX_HEADER = 1024 * 1024
MAX_BODY = 256 * 1024 * 1024


# ---------------------------------------------------------------------------------------------
# Frames.

def encode(data):
    return urllib.parse.quote_from_bytes(data, safe="-._~").encode("ascii")


def header_of(command, params):
    pieces = []
    for key in sorted(params):
        value = encode(params[key])
        pieces.append(encode(key) + (b"=" + value if value else b""))
    return command + b"?" + b"&".join(pieces)


def frame(command, params=None, body=b""):
    header = header_of(command, params or {})
    return struct.pack("<ii", len(header), len(body)) + header + body


def parse_header(header):
    command, question, rest = header.partition(b"?")
    params = {}
    if question:
        for piece in rest.split(b"&"):
            key, _, value = piece.partition(b"=")
            if key:
                params[urllib.parse.unquote_to_bytes(key)] = urllib.parse.unquote_to_bytes(value)
    return command, params


def read_exactly(sock, size):
    data = bytearray()
    while len(data) < size:
        chunk = sock.recv(min(size - len(data), 1 << 20))
        if not chunk:
            return None
        data += chunk
    return bytes(data)


def read_frame(sock):
    """One action, or None when the client left or sent a length no frame has."""
    while True:
        lengths = read_exactly(sock, 4)
        if lengths is None:
            return None
        (header_length,) = struct.unpack("<i", lengths)
        if header_length != 0:
            break
    more = read_exactly(sock, 4)
    if more is None:
        return None
    (body_length,) = struct.unpack("<i", more)
    if not 0 < header_length <= MAX_HEADER or not 0 <= body_length <= MAX_BODY:
        return None
    header = read_exactly(sock, header_length)
    body = read_exactly(sock, body_length) if body_length else b""
    if header is None or body is None:
        return None
    command, params = parse_header(header)
    return command, params, body


# ---------------------------------------------------------------------------------------------
# Octave.

class Octave:
    """One octave-cli reading commands from a pipe. Each request ends with a mark written to
    both streams, so its output is known to be complete."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="octave-peer-")
        self.count = 0
        self.process = subprocess.Popen(
            ["octave-cli", "--norc", "--quiet", "--no-history", "--no-line-editing"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            cwd=self.folder)
        self.out = queue.Queue()
        self.err = queue.Queue()
        for stream, lines in ((self.process.stdout, self.out), (self.process.stderr, self.err)):
            threading.Thread(target=self._pump, args=(stream, lines), daemon=True).start()
        self._run("more off; page_screen_output(false);\n")

    @staticmethod
    def _pump(stream, lines):
        for line in iter(stream.readline, b""):
            lines.put(line)
        lines.put(None)

    @staticmethod
    def _collect(lines):
        text = bytearray()
        while True:
            line = lines.get()
            if line is None:
                raise RuntimeError("octave-cli ended")
            if line.rstrip(b"\r\n") == MARK.encode():
                return bytes(text)
            text += line

    def _run(self, script):
        self.process.stdin.write(script.encode("utf-8"))
        self.process.stdin.write(
            ("\ndisp('%s'); fdisp(stderr, '%s'); fflush(stdout); fflush(stderr);\n"
             % (MARK, MARK)).encode())
        self.process.stdin.flush()
        return self._collect(self.out), self._collect(self.err)

    def execute(self, code):
        """Runs the code as a script in the base workspace; errors are caught and reported
        on the error stream, so Octave keeps running."""
        # A new file each time: Octave keeps a sourced file it thinks unchanged.
        self.count += 1
        path = os.path.join(self.folder, "command%d.m" % self.count)
        with open(path, "wb") as script:
            script.write(code)
        try:
            return self._run("try; source('%s'); catch; fdisp(stderr, ['error: ' lasterr()]); "
                             "end_try_catch" % path)
        finally:
            os.remove(path)

    def names(self):
        out, _ = self._run("printf('%s|', who(){:}); printf('\\n');")
        return out.strip()

    def variable(self, name):
        if not NAME.match(name.decode("utf-8", "replace")):
            return b"", b"0x0", b"0", b""
        exists, _ = self._run("disp(exist('%s', 'var'))" % name.decode())
        if exists.strip() != b"1":
            return b"", b"0x0", b"0", b""
        n = name.decode()
        out, _ = self._run(
            "disp(class(%s)); printf('%%dx%%d\\n', rows(%s), columns(%s)); disp(iscomplex(%s));"
            % (n, n, n, n))
        klass, dimension, complex_flag = out.split(b"\n")[:3]
        rows, columns = (int(part) for part in dimension.split(b"x"))
        if klass == b"char":
            text, _ = self._run("printf('%%s\\n', cellstr(%s){:});" % n)
            return klass, dimension, b"0", b"\n" + text
        numeric, _ = self._run("disp(isnumeric(%s) || islogical(%s))" % (n, n))
        if numeric.strip() != b"1":
            return klass, dimension, b"0", b"\n\n"
        # Row by row (Octave keeps columns together, hence the transpose), at full precision.
        real, _ = self._run("printf('%%.17g\\n', real(double(%s)).');" % n)
        cells = [value.decode() for value in real.split()]
        if complex_flag.strip() == b"1":
            imaginary, _ = self._run("printf('%%.17g\\n', imag(double(%s)).');" % n)
            cells = ["%s%s%si" % (re_, "" if im.startswith(b"-") else "+", im.decode())
                     for re_, im in zip(cells, imaginary.split())]
        lines = [" ".join(cells[r * columns:(r + 1) * columns]) for r in range(rows)]
        value = "\n" + "\n".join(lines) + "\n"
        return klass, dimension, complex_flag.strip(), value.encode()

    def close(self):
        try:
            self.process.stdin.write(b"exit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Serving.

def serve(client, octave):
    while True:
        action = read_frame(client)
        if action is None:
            return
        command, params, body = action
        if command == b"exec":
            replies = [frame(b"exec_echo", body=body)]
            out, err = octave.execute(body)
            if out:
                replies.append(frame(b"raw_out", body=out))
            if err:
                replies.append(frame(b"raw_err", body=err))
            done = {b"cmd_id": params[b"cmd_id"]} if b"cmd_id" in params else {}
            replies.append(frame(b"exec_done", done))
            client.sendall(b"".join(replies))
        elif command == b"list_oct_vars":
            client.sendall(frame(b"oct_vars_list", body=octave.names()))
        elif command == b"get_oct_var":
            name = params.get(b"name", b"")
            klass, dimension, complex_flag, value = octave.variable(name)
            client.sendall(frame(b"oct_var", {b"name": name, b"class": klass,
                                              b"dimension": dimension,
                                              b"isComplex": complex_flag}, value))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=12521)
    args = parser.parse_args()
    # Ended by its pid: Octave and the scratch folder go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(4)
    octave = Octave()
    print(listener.getsockname()[1], flush=True)
    try:
        while True:
            client, _ = listener.accept()
            with client:
                try:
                    serve(client, octave)
                except OSError:
                    pass
    except KeyboardInterrupt:
        pass
    finally:
        octave.close()
        listener.close()


if __name__ == "__main__":
    sys.exit(main())
