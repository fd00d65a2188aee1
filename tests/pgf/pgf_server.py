"""A Python stdlib HTTP server with the endpoints the pgf tests need."""
import base64
import http.server
import threading
import time

BIG_SIZE = 50 * 1024 * 1024


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "pgf-test"

    def log_message(self, *args):
        pass

    def request_text(self, body=b""):
        lines = [self.requestline] + ["%s: %s" % (k, v) for k, v in self.headers.items()]
        return ("\n".join(lines) + "\n\n").encode("latin-1") + body

    def reply(self, status, body=b"", headers=(), ctype="text/plain"):
        self.send_response(status)
        if ctype:
            self.send_header("Content-Type", ctype)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        self.route(body)

    def do_GET(self):
        self.route(b"")

    do_PUT = do_POST
    do_HEAD = do_GET

    def route(self, body):
        self.server.requests.append((self.command, self.path, dict(self.headers.items()), body))
        self.server.clients.append(self.client_address[1])
        path = self.path
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        if path == "/ok":
            self.reply(200, b"<html>hello</html>", ctype="text/html")
        elif path.startswith("/echo") or path in ("/a/b.html", "/c", "/chain3"):
            self.reply(200, self.request_text(body))
        elif path == "/redir/abs":
            self.reply(302, b"", [("Location", base + "/echo/abs")])
        elif path in ("/redir/303", "/redir/307", "/redir/308"):
            # What sites answer a form POST with: 303 asks for a GET, 307/308 for a repeat.
            code = int(path[-3:])
            self.reply(code, b"", [("Location", "/echo/after-%d" % code)])
        elif path == "/a/x.html":
            self.reply(302, b"", [("Location", "b.html")])
        elif path == "/a/x":
            self.reply(301, b"", [("Location", "/c")])
        elif path == "/chain1":
            self.reply(302, b"", [("Set-Cookie", "s1=v1; path=/"), ("Location", "/chain2")])
        elif path == "/chain2":
            self.reply(302, b"", [("Set-Cookie", "s2=v2; Path=/"), ("Location", base + "/chain3")])
        elif path == "/loop":
            self.reply(302, b"", [("Location", "/loop")])
        elif path == "/nolocation":
            self.reply(302, b"")
        elif path == "/basic":
            want = "Basic " + base64.b64encode(b"u:p").decode()
            if self.headers.get("Authorization") == want:
                self.reply(200, self.request_text())
            else:
                self.reply(401, b"denied", [("WWW-Authenticate", 'Basic realm="test"')])
        elif path == "/offhost":
            # A redirect that leaves the start host (localhost -> 127.0.0.1).
            self.reply(302, b"", [("Location", base + "/basic")])
        elif path == "/charset-header":
            self.reply(200, b"<p>x</p>", ctype="text/html; charset=Shift_JIS ")
        elif path == "/charset-meta":
            page = (b'<html><head><meta http-equiv="Content-Type" '
                    b'content="text/html; charset=EUC-JP"></head><body>x</body></html>')
            self.reply(200, page, ctype="text/html")
        elif path == "/nobody":
            self.reply(200, b"", ctype=None)
        elif path == "/setcookie":
            self.reply(200, b"set", [("Set-Cookie", "k=v1; path=/"),
                                      ("Set-Cookie", "other=x; domain=example.com; path=/")])
        elif path == "/getcookie":
            self.reply(200, self.request_text())
        elif path == "/big":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(BIG_SIZE))
            self.end_headers()
            chunk = bytes(range(256)) * 256
            sent = 0
            while sent < BIG_SIZE:
                n = min(len(chunk), BIG_SIZE - sent)
                self.wfile.write(chunk[:n])
                sent += n
        elif path == "/drip":
            # Part of the body, then silence: the transfer blocks while reading.
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"x" * 5000)
            self.wfile.flush()
            time.sleep(30)
        elif path == "/trickle":
            # Two bytes a second without end: never slow enough for the stall limit.
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                for _ in range(120):
                    self.wfile.write(b"xx")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                pass
        elif path == "/slow":
            time.sleep(30)
            self.reply(200, b"late")
        else:
            self.reply(404, b"no such page")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, handler=Handler):
        super().__init__(("127.0.0.1", 0), handler)
        self.requests = []
        self.clients = []   # the client port of each request
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)

    @property
    def port(self):
        return self.server_address[1]

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.shutdown()
        self.server_close()
