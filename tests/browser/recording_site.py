"""The test site on 127.0.0.1: serves the fixture pages and the script libraries they
use, and records each request (method, path with query, body, User-Agent) so that both
browsers are judged by what they sent. Every other address is answered with a page
whose form echoes the fields received, so a page dump of the answer shows them too."""
import html
import http.server
import os
import threading
import urllib.parse

PAGE_TYPE = "text/html; charset=iso-8859-1"
SCRIPT_TYPE = "application/x-javascript"
MAX_BODY = 1 << 20


class Request:
    def __init__(self, method, path, body, agent, served):
        self.method, self.path, self.body, self.agent = method, path, body, agent
        self.served = served          # answered from a file: the page itself or a library

    def __repr__(self):
        return "%s %s %r" % (self.method, self.path, self.body)


def fields_of(method, path, body):
    """The name/value pairs a request carries: its query's, then a POST body's."""
    query = urllib.parse.urlsplit(path).query
    fields = urllib.parse.parse_qsl(query, keep_blank_values=True, encoding="latin-1")
    if method == "POST":
        fields += urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True,
                                         encoding="latin-1")
    return fields


def echo(method, path, body):
    split = urllib.parse.urlsplit(path)
    fields = fields_of(method, path, body)
    inputs = "".join('<input type="hidden" name="%s" value="%s">\n'
                     % (html.escape(n), html.escape(v)) for n, v in fields)
    page = ('<html><head><title>Received</title></head><body>\n'
            '<form name="received" method="%s" action="%s">\n%s</form></body></html>\n'
            % (method, html.escape(split.path), inputs))
    return page.encode("latin-1", errors="replace")


class Site:
    def __init__(self, pages, libraries):
        """pages: the fixture folder; libraries: {"/lib/x.js": path}."""
        self.pages, self.libraries = pages, libraries
        self.requests, self.lock = [], threading.Lock()
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                site._answer(self, b"")

            def do_POST(self):
                n = int(self.headers.get("Content-Length") or 0)
                site._answer(self, self.rfile.read(min(n, MAX_BODY)))

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.base = "http://127.0.0.1:%d" % self.port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def _file_for(self, path):
        bare = path.split("?", 1)[0]
        if bare in self.libraries:
            return self.libraries[bare], SCRIPT_TYPE
        # A page is found by its name in any folder, so that relative addresses can
        # climb out of one.
        name = bare.rsplit("/", 1)[-1]
        if name.endswith(".html") and os.path.isfile(os.path.join(self.pages, name)):
            return os.path.join(self.pages, name), PAGE_TYPE
        return None, None

    def _answer(self, handler, body):
        if handler.path == "/favicon.ico":
            handler.send_response(404)
            handler.send_header("Content-Length", "0")
            handler.end_headers()
            return
        path, kind = self._file_for(handler.path)
        with self.lock:
            self.requests.append(Request(handler.command, handler.path, body,
                                         handler.headers.get("User-Agent", ""), bool(path)))
        data = echo(handler.command, handler.path, body)
        if path:
            with open(path, "rb") as f:
                data = f.read()
        handler.send_response(200)
        handler.send_header("Content-Type", kind or PAGE_TYPE)
        handler.send_header("Content-Length", str(len(data)))
        handler.send_header("Cache-Control", "no-store")
        handler.end_headers()
        handler.wfile.write(data)

    def recorded(self):
        with self.lock:
            return list(self.requests)

    def forget(self):
        with self.lock:
            self.requests = []

    def close(self):
        self.server.shutdown()
        self.server.server_close()
