"""A two-page site on 127.0.0.1 for the cookie tests: /start sets an HttpOnly session
cookie and serves a page whose script reads and sets document.cookie; every request
is recorded with the Cookie header it carried, one line each.

    python3 cookie_site.py [--port N] --port-file FILE --record FILE
"""
import argparse
import http.server

START = """<html><body>
<script>
document.cookie = "js=1; path=/";
document.cookie = "gone=1; path=/";
document.cookie = "gone=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT";
document.cookie = "sid=forged; path=/";
document.write("<p>seen: " + document.cookie + "</p>");
</script>
<form name=f method=get action=next onsubmit="document.cookie = 'sent=' + this.q.value + '; path=/'">
<input type=text name=q value=x><input type=submit value=Go>
</form>
</body></html>"""

NEXT = "<html><body><p>next page</p></body></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    record_path = None

    def do_GET(self):
        with open(self.record_path, "a", encoding="utf-8") as f:
            f.write(f"{self.path.split('?')[0]} [{self.headers.get('Cookie', '')}]\n")
        start = self.path == "/start"
        body = (START if start else NEXT).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        if start:
            self.send_header("Set-Cookie", "sid=7; Path=/; HttpOnly")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--record", required=True)
    args = parser.parse_args()
    Handler.record_path = args.record
    server = http.server.HTTPServer(("127.0.0.1", args.port), Handler)
    with open(args.port_file, "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
