#!/usr/bin/python3
"""A small meteo site for trying the meteo servers page by hand, on loopback only.

Run with Debian's python3:  /usr/bin/python3 tests/demo/meteo_site.py [port]
then add the server "127.0.0.1", the port shown, secure connection off, and log in as
"demo" with the password "demo".
"""
import html
import http.server
import sys
import urllib.parse

USER, PASSWORD, SESSION = "demo", "demo", "demo-session"

SENSOR_XML = (
    '<sensor sensor_name="Demo hill" sensor_url="/sensors/42.php" latitule="56.3"'
    ' longitude="44.1"><![CDATA[<p>A wind vane and a thermometer on the demo hill.</p>]]>'
    "</sensor>"
)
STATISTICS_XML = (
    '<sensor id="demo" title="Temperature" version="2" types="INT32|REAL" titles="hour||C">'
    + "".join('<item value0="%d" value1="%.1f"/>' % (h, 10 + h * 0.5) for h in range(24))
    + "</sensor>"
)


def form_fields(body, content_type):
    """The text fields of a multipart form body."""
    boundary = content_type.split("boundary=", 1)[-1].strip('"').encode()
    fields = {}
    for part in body.split(b"--" + boundary):
        head, _, value = part.partition(b"\r\n\r\n")
        marker = b'name="'
        if marker in head:
            name = head.split(marker, 1)[1].split(b'"', 1)[0].decode()
            fields[name] = value.rsplit(b"\r\n", 1)[0].decode("utf-8", "replace")
    return fields


class Site(http.server.BaseHTTPRequestHandler):
    def logged_in(self):
        return ("session=" + SESSION) in (self.headers.get("Cookie") or "")

    def send(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/login.php":
            self.send(200, "<html><body><h1>Log in</h1><p>Use the program's log-in dialog."
                           "</p></body></html>")
        elif not self.logged_in():
            self.send(302, "", headers=[("Location", "/login.php")])
        elif path == "/":
            self.send(200, "<html><body><h1>Demo meteo site</h1><ul>"
                           '<li><a href="/sensors/42.php">Demo hill</a> '
                           '<a href="/zade_api/generate_xml_4import.php?id=42">import</a> '
                           '<a href="/generate_stat_4zade.php?id=42">statistics</a></li>'
                           "</ul></body></html>")
        elif path == "/sensors/42.php":
            self.send(200, "<html><body><h1>Demo hill</h1><p>12.5 C, wind 3 m/s</p>"
                           "</body></html>")
        elif path == "/zade_api/generate_xml_4import.php":
            self.send(200, SENSOR_XML, "text/xml; charset=utf-8")
        elif path == "/generate_stat_4zade.php":
            self.send(200, STATISTICS_XML, "text/xml; charset=utf-8")
        elif path == "/go_back_from_here.php":
            self.send(200, "<html><body><p>Imported. <a href=\"/\">Back</a></p></body></html>")
        else:
            self.send(404, "<html><body>" + html.escape(path) + " not found</body></html>")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(min(length, 64 * 1024))
        if urllib.parse.urlsplit(self.path).path != "/zade_api/auth.php":
            self.send(404, "not found")
            return
        fields = form_fields(body, self.headers.get("Content-Type") or "")
        if fields.get("user_name") == USER and fields.get("password") == PASSWORD:
            self.send(200, "ok", "text/plain",
                      [("Set-Cookie", "session=%s; Path=/; HttpOnly" % SESSION)])
        else:
            self.send(401, "refused", "text/plain")


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = http.server.HTTPServer(("127.0.0.1", port), Site)
    print("demo meteo site on http://127.0.0.1:%d/" % server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
