"""pgf against real peers started on 127.0.0.1 by the test: lighttpd with Digest
authentication, tinyproxy with and without proxy credentials, and a TLS server whose
certificate comes from a test CA."""
import hashlib
import http.server
import os
import shutil
import ssl
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pgf_server import Handler, Server  # noqa: E402
from pgf_support import free_port, run_pgf, tempdir, wait_port  # noqa: E402


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    return path


class Daemon:
    """A foreground server process that is stopped at the end."""

    def __init__(self, argv, port, tmp, name=None):
        self.log_path = os.path.join(tmp, (name or os.path.basename(argv[0])) + ".log")
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(argv, stdout=self.log, stderr=subprocess.STDOUT)
        if not wait_port(port):
            self.stop()
            raise RuntimeError("%s did not start" % argv[0])

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


@unittest.skipUnless(shutil.which("lighttpd"), "lighttpd not installed")
class DigestTest(unittest.TestCase):
    REALM = "pgf digest test"

    @classmethod
    def setUpClass(cls):
        cls.tmpdir = tempdir()
        tmp = cls.tmpdir.name
        root = os.path.join(tmp, "www")
        os.makedirs(os.path.join(root, "secret"))
        write(os.path.join(root, "secret", "page.html"), "<html>digest ok</html>")
        ha1 = hashlib.md5(("alice:%s:wonder land" % cls.REALM).encode()).hexdigest()
        users = write(os.path.join(tmp, "users.htdigest"), "alice:%s:%s\n" % (cls.REALM, ha1))
        cls.port = free_port()
        conf = write(os.path.join(tmp, "lighttpd.conf"), f"""
server.modules = ("mod_auth", "mod_authn_file")
server.document-root = "{root}"
server.bind = "127.0.0.1"
server.port = {cls.port}
server.errorlog = "{tmp}/lighttpd-error.log"
mimetype.assign = (".html" => "text/html")
auth.backend = "htdigest"
auth.backend.htdigest.userfile = "{users}"
auth.require = ("/secret/" => ("method" => "digest", "realm" => "{cls.REALM}",
                               "require" => "valid-user"))
""")
        cls.daemon = Daemon(["lighttpd", "-D", "-f", conf], cls.port, tmp)

    @classmethod
    def tearDownClass(cls):
        cls.daemon.stop()
        cls.tmpdir.cleanup()

    def setUp(self):
        self.work = tempdir()

    def tearDown(self):
        self.work.cleanup()

    def fetch(self, *args):
        return run_pgf(["--url=http://127.0.0.1:%d/secret/page.html" % self.port] + list(args),
                       self.work.name)

    def test_digest_answer_is_accepted(self):
        run = self.fetch("--user=alice", "--password=wonder land")
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(run.result.body, b"<html>digest ok</html>")

    def test_wrong_password_is_refused(self):
        run = self.fetch("--user=alice", "--password=wrong")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 401)


@unittest.skipUnless(shutil.which("tinyproxy"), "tinyproxy not installed")
class ProxyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.tmpdir = tempdir()
        cls.proxies = {}
        for name, auth in (("open", ""), ("auth", "BasicAuth puser ppass\n")):
            port = free_port()
            tmp = cls.tmpdir.name
            conf = write(os.path.join(tmp, name + ".conf"), f"""
Port {port}
Listen 127.0.0.1
Timeout 30
MaxClients 10
Allow 127.0.0.1
LogLevel Info
PidFile "{tmp}/{name}.pid"
DisableViaHeader Yes
{auth}""")
            if os.getuid() == 0:
                with open(conf, "a") as f:
                    f.write("User nobody\nGroup nogroup\n")
            cls.proxies[name] = (port, Daemon(["tinyproxy", "-d", "-c", conf], port, tmp, name))

    @classmethod
    def tearDownClass(cls):
        for _, daemon in cls.proxies.values():
            daemon.stop()
        cls.server.__exit__(None, None, None)
        cls.tmpdir.cleanup()

    def setUp(self):
        self.work = tempdir()
        self.server.requests.clear()

    def tearDown(self):
        self.work.cleanup()

    def fetch(self, proxy, *args):
        port = self.proxies[proxy][0]
        return run_pgf(["--url=http://127.0.0.1:%d/echo/proxied" % self.server.port,
                        "--proxy-address=127.0.0.1", "--proxy-port=%d" % port] + list(args),
                       self.work.name)

    def test_through_open_proxy(self):
        run = self.fetch("open")
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(self.server.requests[-1][1], "/echo/proxied")
        with open(self.proxies["open"][1].log_path, "rb") as f:
            self.assertIn(b"/echo/proxied", f.read())

    def test_proxy_credentials(self):
        run = self.fetch("auth", "--proxy-user=puser", "--proxy-password=env:PGF_PROXY_SECRET")
        # Variable not set: an empty password, which this proxy refuses (with a 401).
        self.assertEqual(run.code, 1)
        run = run_pgf(["--url=http://127.0.0.1:%d/echo/proxied" % self.server.port,
                       "--proxy-address=127.0.0.1",
                       "--proxy-port=%d" % self.proxies["auth"][0], "--proxy-user=puser",
                       "--proxy-password=env:PGF_PROXY_SECRET"], self.work.name,
                      env_extra={"PGF_PROXY_SECRET": "ppass"})
        self.assertEqual(run.code, 0, run.err)
        # The proxy consumes its credentials; the site never sees them.
        self.assertNotIn("Proxy-Authorization", self.server.requests[-1][2])

    def test_proxy_refuses_without_credentials(self):
        run = self.fetch("auth")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 407)

    def test_https_through_proxy(self):
        httpd, ca, url = start_tls_server(self.work.name)
        try:
            run = run_pgf(["--url=" + url + "/ok", "--proxy-address=127.0.0.1",
                           "--proxy-port=%d" % self.proxies["open"][0]], self.work.name,
                          env_extra={"BRISOMEL_PGF_CA_FILE": ca})
            self.assertEqual(run.code, 0, run.err)
            self.assertEqual(run.result.body, b"<html>hello</html>")
            self.assertTrue(run.result.text("headers").startswith("HTTP/1.0 200"))
            with open(self.proxies["open"][1].log_path, "rb") as f:
                self.assertIn(b"CONNECT 127.0.0.1:%d" % httpd.server_address[1], f.read())
        finally:
            httpd.shutdown()
            httpd.server_close()

    def test_port_that_is_no_number_means_no_proxy(self):
        run = run_pgf(["--url=http://127.0.0.1:%d/echo/direct" % self.server.port,
                       "--proxy-address=127.0.0.1", "--proxy-port=abc"], self.work.name)
        self.assertEqual(run.code, 0)
        self.assertNotIn("Via", self.server.requests[-1][2])


def start_tls_server(tmp, handler=Handler):
    """A TLS test server on 127.0.0.1 whose certificate is signed by a fresh test CA.
    Returns the server, the CA file and the base URL."""
    ca = os.path.join(tmp, "ca.pem")
    key, csr, cert = (os.path.join(tmp, n) for n in ("server.key", "server.csr", "server.pem"))
    cakey = os.path.join(tmp, "ca.key")
    ext = write(os.path.join(tmp, "ext.cnf"), "subjectAltName=IP:127.0.0.1\n")

    def openssl(*args):
        subprocess.run(["openssl"] + list(args), check=True, capture_output=True)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", cakey, "-out", ca,
            "-days", "2", "-subj", "/CN=pgf test CA")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
            "-subj", "/CN=127.0.0.1")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", cakey, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", ext)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    httpd.daemon_threads = True
    httpd.requests = []
    httpd.clients = []
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd, ca, "https://127.0.0.1:%d" % httpd.server_address[1]


class TlsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmpdir = tempdir()
        cls.httpd, cls.ca, cls.url = start_tls_server(cls.tmpdir.name)

    @classmethod
    def tearDownClass(cls):
        cls.httpd.shutdown()
        cls.httpd.server_close()
        cls.tmpdir.cleanup()

    def setUp(self):
        self.work = tempdir()

    def tearDown(self):
        self.work.cleanup()

    def test_https_with_test_ca(self):
        run = run_pgf(["--url=" + self.url + "/ok"], self.work.name,
                      env_extra={"BRISOMEL_PGF_CA_FILE": self.ca})
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(run.result.body, b"<html>hello</html>")
        self.assertEqual(run.result.text("url"), self.url + "/ok")

    def test_rooted_redirect_keeps_scheme_host_and_port(self):
        run = run_pgf(["--url=" + self.url + "/a/x"], self.work.name,
                      env_extra={"BRISOMEL_PGF_CA_FILE": self.ca})
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(run.result.text("url"), self.url + "/c")

    def test_untrusted_certificate_is_refused(self):
        run = run_pgf(["--url=" + self.url + "/ok"], self.work.name,
                      env_extra={"BRISOMEL_PGF_CA_FILE": ""})
        self.assertEqual(run.code, 1)
        self.assertIsNone(run.result)


if __name__ == "__main__":
    unittest.main(verbosity=2)
