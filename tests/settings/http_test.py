"""The settings pages of a running mq, through Python's http.client and raw sockets."""
import http.client
import os
import signal
import socket
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mq_instance import MqInstance, free_port  # noqa: E402

FORM = {"Content-Type": "application/x-www-form-urlencoded"}


class SettingsHttp(unittest.TestCase):
    def setUp(self):
        self.mq = MqInstance()
        self.own = "http://127.0.0.1:%d" % self.mq.port

    def tearDown(self):
        self.mq.stop()
        self.mq.remove()

    def request(self, method, path, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.mq.port, timeout=10)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r, data

    def post(self, path, body, headers=None):
        h = dict(FORM)
        h.update(headers or {})
        return self.request("POST", path, body, h)

    def raw(self, text):
        s = socket.create_connection(("127.0.0.1", self.mq.port), timeout=10)
        s.sendall(text.encode())
        data = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            data += chunk
        s.close()
        return data

    def test_pages(self):
        r, body = self.request("GET", "/")
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Type"), "text/html")
        self.assertEqual(r.getheader("Server"), "Brisomel/1.0.8")
        self.assertIn(b"NAME=POP3_PORT VALUE=%d>" % self.mq.pop3_port, body)
        self.assertIn(b"<strong>Working</strong>", body)
        self.assertNotIn(b"$", body)
        r, body = self.request("GET", "/ja_setup")
        self.assertEqual(r.status, 200)
        self.assertIn('設定'.encode(), body)
        self.assertIn(b'name="REDIRECT" value="ja_setup"', body)

    def test_every_shipped_page_expands(self):
        for name in ["welcome", "en_welcome", "ja_welcome", "setup", "en_setup", "ja_setup",
                     "complete", "en_complete", "ja_complete"]:
            r, body = self.request("GET", "/" + name)
            self.assertEqual(r.status, 200, name)
            self.assertNotIn(b"$", body, name)
            self.assertTrue(body.rstrip().endswith(b"</html>"), name)

    def test_image(self):
        r, body = self.request("GET", "/logo.png")
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Type"), "image/png")
        self.assertEqual(int(r.getheader("Content-Size")), len(body))
        self.assertEqual(body, self.mq.read("html/logo.png"))

    def test_not_found(self):
        for path in ["/a/b", "../x", "/x/../y", "/nothing"]:
            data = self.raw("GET %s HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n" % (path, self.mq.port))
            self.assertTrue(data.startswith(b"HTTP/1.0 404 File Not Found\r\n"), path)
            self.assertIn(b"404", data.split(b"\r\n\r\n", 1)[1])

    def test_query_is_ignored(self):
        for path in ["/setup?x=1", "/?utm_source=" + "y" * 200, "/en_setup?"]:
            r, body = self.request("GET", path)
            self.assertEqual(r.status, 200, path)
            self.assertIn(b"NAME=POP3_PORT", body, path)

    def test_foreign_host_origin_referer(self):
        self.assertEqual(self.raw("GET / HTTP/1.0\r\nHost: attacker.example:%d\r\n\r\n" % self.mq.port), b"")
        for h in [{"Origin": "http://attacker.example"}, {"Referer": "http://attacker.example/x"}]:
            with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
                self.post("/setvalue", "SMTP_PORT=2626&POP3_PORT=%d" % self.mq.pop3_port, h)
        r, _ = self.post("/setvalue", "SMTP_PORT=2525&POP3_PORT=%d" % self.mq.pop3_port,
                         {"Origin": self.own, "Referer": self.own + "/en_setup"})
        self.assertEqual(r.status, 200)
        self.mq.stop()
        self.assertEqual(self.mq.settings()["SMTP_PORT"], "2525")

    def test_long_body_and_settings_form(self):
        new_port = free_port()
        body = "POP3_PORT=%d&SMTP_PORT=25&PAD=%s&REDIRECT=en_setup" % (new_port, "x" * 4950)
        self.assertGreaterEqual(len(body), 5000)
        r, page = self.post("/setvalue", body)
        self.assertEqual(r.status, 200)
        self.assertIn(b"url=/en_setup", page)
        socket.create_connection(("127.0.0.1", new_port), timeout=5).close()
        self.post("/setvalue", "POP3_PORT=%d&USE_WAN=5&DELETE_MAIL=1" % new_port)
        _, page = self.request("GET", "/setup")
        self.assertIn(b"NAME=DELETE_MAIL CHECKED VALUE=1", page)
        self.assertIn(b"<INPUT TYPE=CHECKBOX NAME=USE_WAN VALUE=1>", page)
        self.mq.stop()
        s = self.mq.settings()
        self.assertEqual((s["POP3_PORT"], s["USE_WAN"], s["DELETE_MAIL"], s["SETUP_WAN"]),
                         (str(new_port), "0", "1", "0"))

    def test_changes_survive_a_kill_and_hand_edits_stay(self):
        new_port = free_port()
        r, page = self.post("/setvalue", "POP3_PORT=%d&SMTP_PORT=25&DELETE_MAIL=1" % new_port)
        self.assertIn(b"Your settings have been saved.", page)
        # Written at once: a hand edit now, while mq runs, is kept by the next change.
        text = self.mq.read("mq.ini", "r").replace("SMTP_PORT=25", "SMTP_PORT=26")
        with open(self.mq.path("mq.ini"), "w", newline="") as f:
            f.write(text + "POP3_TIMEOUT=77\r\n")
        self.post("/setfilter", "DEFAULT_POLICY=1")
        self.mq.process.send_signal(signal.SIGKILL)
        self.mq.process.wait()
        s = self.mq.settings()
        self.assertEqual((s["POP3_PORT"], s["DELETE_MAIL"], s["DEFAULT_POLICY"]),
                         (str(new_port), "1", "1"))
        self.assertEqual((s["SMTP_PORT"], s["POP3_TIMEOUT"]), ("26", "77"))

    def test_bad_values_are_refused_with_the_reason(self):
        busy = socket.socket()
        busy.bind(("0.0.0.0", 0))
        busy.listen(1)
        taken = busy.getsockname()[1]
        cases = [("POP3_PORT=99999", b"POP3_PORT: 99999 is not a port number (1 to 65535)."),
                 ("POP3_PORT=abc", b'POP3_PORT: "abc" is not a number.'),
                 ("POP3_PORT=-5", b"POP3_PORT: -5 is not a port number"),
                 ("POP3_PORT=1+1+1+0", b'POP3_PORT: "1 1 1 0" is not a number.'),
                 ("POP3_PORT=%d" % taken, b"POP3_PORT: port %d cannot be used" % taken)]
        for body, why in cases:
            r, page = self.post("/setvalue", body + "&SMTP_PORT=25&REDIRECT=en_setup")
            self.assertEqual(r.status, 200, body)
            self.assertIn(why, page, body)
            self.assertIn(b"Some values were refused", page, body)
            self.assertNotIn(b"url=/", page, body)  # no automatic return over the message
        busy.close()
        socket.create_connection(("127.0.0.1", self.mq.pop3_port), timeout=5).close()
        _, page = self.request("GET", "/setup")
        self.assertIn(b"NAME=POP3_PORT VALUE=%d>" % self.mq.pop3_port, page)
        for body, why in [("PROXY_ADDR_PORT=proxy.example", b"is not host:port"),
                          ("PROXY_ADDR_PORT=proxy.example%3Anotaport", b"is not host:port")]:
            _, page = self.post("/addproxy", body)
            self.assertIn(why, page, body)
        self.post("/language", "LANGUAGE=ja")
        _, page = self.post("/setvalue", "POP3_PORT=x&REDIRECT=ja_setup")
        self.assertIn("POP3_PORT: 「x」は数値ではありません。".encode(), page)

    def test_port_change_drops_pop3_sessions(self):
        client = socket.create_connection(("127.0.0.1", self.mq.pop3_port), timeout=20)
        greeting = b""
        while not greeting.endswith(b"\r\n"):  # admitted: the greeting line
            chunk = client.recv(512)
            self.assertTrue(chunk)
            greeting += chunk
        self.assertTrue(greeting.startswith(b"+OK "))
        new_port = free_port()
        r, _ = self.post("/setvalue", "POP3_PORT=%d&SMTP_PORT=25" % new_port)
        self.assertEqual(r.status, 200)
        self.assertEqual(client.recv(512), b"")  # the old session was closed
        client.close()
        socket.create_connection(("127.0.0.1", new_port), timeout=20).close()

    def test_filter_alias_language(self):
        self.post("/setfilter", "FILTER_LIST=accept-10.0.0.*%0D%0Adeny-*&DEFAULT_POLICY=1")
        self.assertEqual(self.mq.read("filter.ini"), b"accept-10.0.0.*\r\ndeny-*")
        self.post("/setalias", "ALIAS_LIST=me%3Dname%40mail.example")
        self.assertEqual(self.mq.read("alias.ini"), b"[generic]\r\nme=name@mail.example")
        _, page = self.post("/language", "LANGUAGE=EN")
        self.assertIn(b"url=/en_setup", page)
        _, page = self.post("/language", "LANGUAGE=eng")
        self.assertIn(b"url=/en_setup", page)
        _, page = self.request("GET", "/en_setup")
        self.assertIn(b"accept-10.0.0.*\r\ndeny-*", page)
        self.assertIn(b"me=name@mail.example", page)
        self.mq.stop()
        s = self.mq.settings()
        self.assertEqual((s["LANGUAGE"], s["DEFAULT_POLICY"]), ("en", "1"))

    def test_proxies(self):
        self.post("/addproxy", "PROXY_ADDR_PORT=proxy.example.org%3A8080&PROXY_USER=u&PROXY_PASSWORD=p")
        self.post("/addproxy", "PROXY_ADDR_PORT=second.example%3A3128")
        data = self.mq.read("proxy.ini")
        self.assertEqual(len(data), 512)
        self.assertNotIn(b"proxy.example.org", data)
        self.assertEqual(os.stat(self.mq.path("proxy.ini")).st_mode & 0o077, 0)
        _, page = self.request("GET", "/setup")
        self.assertIn(b"<OPTION VALUE=0 SELECTED>proxy.example.org:8080</OPTION>"
                      b"<OPTION VALUE=1>second.example:3128</OPTION>", page)
        self.post("/setproxy", "PROXY_INDEX=1&USE_PROXY=1&CMD=1")
        self.post("/setproxy", "PROXY_INDEX=0&USE_PROXY=1&CMD=2")
        self.assertEqual(self.mq.read("proxy.ini"), data[256:])
        self.mq.stop()
        s = self.mq.settings()
        self.assertEqual((s["USE_PROXY"], s["PROXY_INDEX"]), ("1", "0"))

    def test_eleventh_request(self):
        held = [socket.create_connection(("127.0.0.1", self.mq.port)) for _ in range(10)]
        time.sleep(0.3)
        extra = self.raw("GET / HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n" % self.mq.port)
        self.assertEqual(extra, b"")
        for s in held:
            s.close()
        deadline = time.time() + 5
        while True:
            try:
                r, _ = self.request("GET", "/")
                break
            except (http.client.RemoteDisconnected, ConnectionError):
                if time.time() > deadline:
                    raise
                time.sleep(0.1)
        self.assertEqual(r.status, 200)

    def test_parallel_pages(self):
        results = []

        def fetch():
            try:
                results.append(self.request("GET", "/en_setup")[0].status)
            except Exception as e:  # noqa: BLE001 - the count below shows it
                results.append(repr(e))

        threads = [threading.Thread(target=fetch) for _ in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, [200] * 8)


if __name__ == "__main__":
    unittest.main()
