"""mq against a hostile web site on 127.0.0.1: a start page that trickles two bytes a
second is given up at FETCH_TIMEOUT, a killed mq leaves no fetch tool behind, and the
account's credentials never answer a challenge from another origin (another port, or
http after an https start page). Usage: fetch_limits_test.py <mq program>"""
import http.server
import os
import signal
import socket
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, os.pardir, "pgf"))
sys.path.insert(0, HERE)
import mq_clients_test as base  # noqa: E402
from pgf_peers_test import start_tls_server  # noqa: E402
from loopback import wait_for  # noqa: E402

PASSWORD = "pw-never-elsewhere"


class Hostile(http.server.BaseHTTPRequestHandler):
    """/trickle: two body bytes a second without end; /away: a redirect to the challenge
    on the other server; /private: a Basic challenge, recording any Authorization."""
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.seen.append((self.path, self.headers.get("Authorization")))
        if self.path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"<p")
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                return
        elif self.path == "/away":
            self.send_response(302)
            self.send_header("Location", self.server.away)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="mail"')
            self.send_header("Content-Length", "0")
            self.end_headers()


def serve(httpd):
    httpd.daemon_threads = True
    httpd.seen = []
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


class HostileInstallation(base.Installation):
    """mq in its own folder with the start page at start_url and extra mq.ini lines."""

    def __init__(self, start_url, settings=""):
        self.start_url = start_url
        super().__init__(settings=settings)

    def _start_site(self, users):
        self.record = self.path("none.record")
        self.site_port = 0

    def _prepare(self, delete_mail, debug, entry_path):
        super()._prepare(delete_mail, debug, entry_path)
        with open(self.path("def", "entry.ini"), "w") as f:
            f.write("[generic]\ndemo.localhost=%s\n" % self.start_url)

    def tools_running(self):
        """Fetch tools whose current folder is this installation (zombies count as gone)."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                if os.readlink("/proc/%s/cwd" % pid) != os.path.realpath(self.folder):
                    continue
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                with open("/proc/%s/comm" % pid) as f:
                    name = f.read().strip()
            except OSError:
                continue
            if name == "pgf" and fields[0] != "Z":
                found.append(int(pid))
        return found


def pop3_login(port, user, password, timeout=60):
    """USER and PASS; the answer line to PASS and the seconds it took."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        f = s.makefile("rb")
        f.readline()
        s.sendall(b"USER %s\r\n" % user.encode())
        f.readline()
        start = time.time()
        s.sendall(b"PASS %s\r\n" % password.encode())
        line = f.readline()
        return line, time.time() - start


class FetchLimits(unittest.TestCase):
    def setUp(self):
        self.site = serve(http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hostile))
        self.addCleanup(self.site.server_close)
        self.addCleanup(self.site.shutdown)
        self.base = "http://127.0.0.1:%d" % self.site.server_address[1]

    def test_a_trickling_start_page_ends_at_the_fetch_timeout(self):
        inst = HostileInstallation(self.base + "/trickle", "FETCH_TIMEOUT=2\r\n")
        self.addCleanup(inst.stop)
        line, seconds = pop3_login(inst.port, "alice@demo.localhost", PASSWORD)
        self.assertTrue(line.startswith(b"-ERR"), line)
        self.assertLess(seconds, 20)   # the stall limit alone would never end it
        self.assertIn("The page could not be fetched", inst.log("alice"))

    def test_a_killed_mq_leaves_no_fetch_tool(self):
        inst = HostileInstallation(self.base + "/trickle", "FETCH_TIMEOUT=600\r\n")
        self.addCleanup(inst.stop)
        s = socket.create_connection(("127.0.0.1", inst.port), timeout=30)
        self.addCleanup(s.close)
        s.recv(512)
        s.sendall(b"USER alice@demo.localhost\r\n")
        s.recv(512)
        s.sendall(b"PASS %s\r\n" % PASSWORD.encode())
        self.assertTrue(wait_for(lambda: inst.tools_running(), 20), "no fetch started")
        inst.mq.send_signal(signal.SIGKILL)
        inst.mq.wait()
        self.assertTrue(wait_for(lambda: not inst.tools_running(), 5), inst.tools_running())


class Credentials(unittest.TestCase):
    """The start page redirects to a challenge of another origin."""

    def setUp(self):
        self.other = serve(http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hostile))
        self.addCleanup(self.other.server_close)
        self.addCleanup(self.other.shutdown)
        self.tmp = tempfile.TemporaryDirectory(prefix="mq-tls-")
        self.addCleanup(self.tmp.cleanup)

    def refused(self, start):
        inst = HostileInstallation(start + "/away")
        self.addCleanup(inst.stop)
        line, _ = pop3_login(inst.port, "alice@demo.localhost", PASSWORD)
        self.assertTrue(line.startswith(b"-ERR"), line)
        self.assertTrue(self.other.seen)
        self.assertEqual({p for p, _ in self.other.seen}, {"/private"})
        self.assertEqual({a for _, a in self.other.seen}, {None})
        self.assertIn("refused: credentials go only to the start page's origin", inst.log("alice"))
        self.assertNotIn(PASSWORD, inst.log("alice"))

    def test_no_credentials_to_another_port(self):
        site = serve(http.server.ThreadingHTTPServer(("127.0.0.1", 0), Hostile))
        self.addCleanup(site.server_close)
        self.addCleanup(site.shutdown)
        site.away = "http://127.0.0.1:%d/private" % self.other.server_address[1]
        self.refused("http://127.0.0.1:%d" % site.server_address[1])

    def test_no_credentials_from_https_to_http(self):
        site, ca, url = start_tls_server(self.tmp.name, Hostile)
        self.addCleanup(site.server_close)
        self.addCleanup(site.shutdown)
        site.seen = []
        site.away = "http://127.0.0.1:%d/private" % self.other.server_address[1]
        os.environ["BRISOMEL_PGF_CA_FILE"] = ca
        self.addCleanup(os.environ.pop, "BRISOMEL_PGF_CA_FILE", None)
        self.refused(url)


if __name__ == "__main__":
    base.PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
