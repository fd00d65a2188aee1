"""pgf against a local Python HTTP server: statuses, redirects, cookies, Basic
authentication, charsets, empty and large bodies, and abort by signal."""
import os
import signal
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pgf_server import BIG_SIZE, Server  # noqa: E402
from pgf_support import PGF, make_env, peak_rss_kib, run_pgf, tempdir  # noqa: E402


class PgfHttpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server().__enter__()
        cls.base = "http://127.0.0.1:%d" % cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def setUp(self):
        self.tmpdir = tempdir()
        self.tmp = self.tmpdir.name
        self.server.requests.clear()

    def tearDown(self):
        self.tmpdir.cleanup()

    def fetch(self, path, *args, **kw):
        return run_pgf(["--url=" + self.base + path] + list(args), self.tmp, **kw)

    def write(self, name, data):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_ok_writes_every_section(self):
        run = self.fetch("/ok")
        self.assertEqual(run.code, 0, run.err)
        r = run.result
        self.assertEqual(r.status, 200)
        self.assertEqual(r.flags, 0)
        self.assertEqual(r.body, b"<html>hello</html>")
        self.assertEqual(r.text("type"), "text/html")
        self.assertEqual(r.text("url"), self.base + "/ok")
        self.assertTrue(r.text("headers").startswith("HTTP/1.0 200"))
        self.assertIn("Content-Type: text/html\r\n", r.text("headers"))
        self.assertEqual(r.offsets["location"], (0, 0))
        self.assertEqual(r.offsets["charset"], (0, 0))

    def test_request_header_block(self):
        run = self.fetch("/echo", "--referrer=http://ref.example/page")
        self.assertEqual(run.code, 0)
        method, path, headers, _ = self.server.requests[-1]
        self.assertEqual((method, path), ("GET", "/echo"))
        self.assertEqual(headers["Accept"], "*/*")
        self.assertEqual(headers["Accept-Encoding"], "none")
        self.assertEqual(headers["User-Agent"],
                         "Mozilla/4.0 (compatible; MSIE 6.0; WindowsNT 5.1)")
        self.assertEqual(headers["Host"], "127.0.0.1:%d" % self.server.port)
        self.assertEqual(headers["Referer"], "http://ref.example/page")
        # HTTP/1.1, so that a worker's connection may be kept alive between pages.
        self.assertIn("HTTP/1.1", run.result.body.decode().splitlines()[0])

    def test_user_agent_option_replaces_the_default(self):
        run = self.fetch("/echo", "--user-agent=Mozilla/5.0 (X11; Linux x86_64)")
        self.assertEqual(run.code, 0, run.err)
        headers = self.server.requests[-1][2]
        self.assertEqual(headers["User-Agent"], "Mozilla/5.0 (X11; Linux x86_64)")
        self.assertEqual(run.result.body.decode().count("User-Agent:"), 1)

    def test_post_with_header_file_and_body(self):
        header = self.write("h.txt", b"Content-Type: application/x-www-form-urlencoded\r\nX-Extra: 1")
        data = self.write("d.txt", b"a=1&b=2")
        run = self.fetch("/echo/post", "--method=POST", "--header=" + header, "--data=" + data)
        self.assertEqual(run.code, 0, run.err)
        method, _, headers, body = self.server.requests[-1]
        self.assertEqual(method, "POST")
        self.assertEqual(body, b"a=1&b=2")
        self.assertEqual(headers["X-Extra"], "1")
        self.assertEqual(headers["Content-Length"], "7")
        self.assertEqual(run.result.body.decode().count("Content-Length"), 1)

    def test_absolute_redirect(self):
        run = self.fetch("/redir/abs", "--method=POST",
                         "--data=" + self.write("d", b"x=1"))
        self.assertEqual(run.code, 0)
        self.assertEqual(run.result.text("url"), self.base + "/echo/abs")
        method, _, headers, body = self.server.requests[-1]
        self.assertEqual((method, body), ("GET", b""))
        self.assertNotIn("Content-Length", headers)

    def test_see_other_and_temporary_redirects_of_a_post(self):
        header = self.write("h", b"Content-Type: application/x-www-form-urlencoded\r\nX-Extra: 1")
        data = self.write("d", b"user=a&pw=b")
        cases = [(303, "GET", b"", False), (307, "POST", b"user=a&pw=b", True),
                 (308, "POST", b"user=a&pw=b", True)]
        for code, method, body, kept in cases:
            with self.subTest(code=code):
                self.server.requests.clear()
                run = self.fetch("/redir/%d" % code, "--method=POST", "--header=" + header,
                                 "--data=" + data, "--referrer=http://r/")
                self.assertEqual(run.code, 0, run.err)
                self.assertEqual(len(self.server.requests), 2)
                got_method, path, headers, got_body = self.server.requests[-1]
                self.assertEqual((got_method, path, got_body),
                                 (method, "/echo/after-%d" % code, body))
                self.assertEqual("X-Extra" in headers, kept)
                self.assertEqual(headers.get("Content-Length"), str(len(body)) if body else None)
                self.assertNotIn("Referer", headers)
                self.assertEqual(run.result.text("url"), self.base + "/echo/after-%d" % code)

    def test_bare_location_replaces_last_segment(self):
        header = self.write("h", b"X-Extra: 1\r\n")
        run = self.fetch("/a/x.html", "--method=POST", "--referrer=http://r/",
                         "--header=" + header, "--data=" + self.write("d", b"q=1"))
        self.assertEqual(run.code, 0)
        method, path, headers, body = self.server.requests[-1]
        self.assertEqual((method, path, body), ("GET", "/a/b.html", b""))
        self.assertNotIn("Referer", headers)
        self.assertNotIn("X-Extra", headers)

    def test_rooted_location_replaces_path(self):
        run = self.fetch("/a/x")
        self.assertEqual(run.code, 0)
        self.assertEqual(self.server.requests[-1][1], "/c")
        self.assertEqual(run.result.text("url"), self.base + "/c")

    def test_redirect_chain_carries_cookies(self):
        jar = self.write("jar", b"")
        run = self.fetch("/chain1", "--cookie=" + jar)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.server.requests[1][2].get("Cookie"), "s1=v1")
        self.assertEqual(self.server.requests[2][2].get("Cookie"), "s1=v1; s2=v2")
        with open(jar, "rb") as f:
            data = f.read()
        count, pool = struct.unpack("<II", data[:8])
        self.assertEqual(count, 2)
        self.assertEqual(data[8 + 20 * count:], b"s1=v1\0s2=v2\0")
        self.assertEqual(len(data), 8 + 20 * count + pool)

    def test_jar_carries_cookies_between_runs(self):
        jar = self.write("jar", b"junk that does not add up")
        self.assertEqual(self.fetch("/setcookie", "--cookie=" + jar).code, 0)
        run = self.fetch("/getcookie", "--cookie=" + jar)
        # The foreign domain attribute was refused; only the host's own cookie is sent.
        self.assertEqual(self.server.requests[-1][2].get("Cookie"), "k=v1")
        self.assertEqual(run.code, 0)

    def test_redirect_without_location_or_looping(self):
        run = self.fetch("/nolocation")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 302)
        run = self.fetch("/loop")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 302)

    def test_basic_authentication(self):
        run = self.fetch("/basic", "--user=u", "--password=p")
        self.assertEqual(run.code, 0, run.err)
        self.assertNotIn("Authorization", self.server.requests[0][2])
        self.assertEqual(self.server.requests[1][2]["Authorization"], "Basic dTpw")

    def test_password_from_environment(self):
        run = self.fetch("/basic", "--user=u", "--password=env:PGF_TEST_SECRET",
                         env_extra={"PGF_TEST_SECRET": "p"})
        self.assertEqual(run.code, 0, run.err)

    def test_wrong_password_gives_second_401(self):
        run = self.fetch("/basic", "--user=u", "--password=wrong")
        self.assertEqual(run.code, 1)
        self.assertEqual(len(self.server.requests), 2)
        self.assertEqual(run.result.status, 401)

    def test_401_without_user(self):
        run = self.fetch("/basic")
        self.assertEqual(run.code, 1)
        self.assertIn("Needs username and password", run.err)
        self.assertIsNone(run.result)
        self.assertEqual(len(self.server.requests), 1)

    def test_no_credentials_after_leaving_start_host(self):
        run = run_pgf(["--url=http://localhost:%d/offhost" % self.server.port,
                       "--user=u", "--password=p"], self.tmp)
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 401)
        self.assertTrue(all("Authorization" not in r[2] for r in self.server.requests))

    def test_charset_from_content_type(self):
        r = self.fetch("/charset-header").result
        self.assertEqual(r.text("type"), "text/html")
        self.assertEqual(r.text("charset"), "shift_jis")
        self.assertLess(r.offsets["charset"][0], r.offsets["body"][0])

    def test_charset_from_meta_after_body(self):
        r = self.fetch("/charset-meta").result
        self.assertEqual(r.text("charset"), "euc-jp")
        body_end = r.offsets["body"][0] + r.offsets["body"][1]
        self.assertEqual(r.offsets["charset"][0], body_end)
        self.assertEqual(r.offsets["charset"][0] + r.offsets["charset"][1], r.size)

    def test_empty_body(self):
        run = self.fetch("/nobody")
        self.assertEqual(run.code, 0)
        offset, length = run.result.offsets["body"]
        self.assertNotEqual(offset, 0)
        self.assertEqual(length, 0)
        self.assertEqual(run.result.offsets["type"], (0, 0))

    def test_not_found_is_failure_with_result(self):
        run = self.fetch("/missing")
        self.assertEqual(run.code, 1)
        self.assertEqual(run.result.status, 404)

    def test_large_body_keeps_memory_flat(self):
        run = self.fetch("/big")
        self.assertEqual(run.code, 0, run.err)
        self.assertEqual(run.result.offsets["body"][1], BIG_SIZE)
        self.assertEqual(run.result.body[:256], bytes(range(256)))
        env = make_env(self.tmp)
        out = "--out=" + os.path.join(self.tmp, "r2")
        small = peak_rss_kib([PGF, out, "--url=" + self.base + "/ok"], env)
        big = peak_rss_kib([PGF, out, "--url=" + self.base + "/big"], env)
        print("pgf peak RSS: %d KiB for a small page, %d KiB for %d MB" %
              (small, big, BIG_SIZE >> 20), file=sys.stderr)
        self.assertLess(big - small, 4 * 1024)

    def test_signals_abort_a_blocked_transfer(self):
        cases = [("/slow", signal.SIGTERM), ("/slow", signal.SIGINT),
                 ("/drip", signal.SIGHUP), ("/drip", signal.SIGQUIT)]
        for path, sig in cases:
            run = self.fetch(path, signal_after=1.0, signal_no=sig)
            print("abort of %s on signal %d took %.3f s" % (path, sig, run.seconds),
                  file=sys.stderr)
            self.assertEqual(run.code, 1)
            self.assertIsNone(run.result)
            self.assertLess(run.seconds, 5.0)

    def test_deadline_ends_a_trickling_answer(self):
        for path in ("/trickle", "/slow"):
            run = self.fetch(path, "--timeout=2")
            self.assertEqual(run.code, 1)
            self.assertIsNone(run.result)
            self.assertIn("No whole answer within 2 seconds", run.err)
            self.assertLess(run.seconds, 10.0)   # the stall limit alone is 30 s, or never

    def test_a_parent_gone_before_the_start_ends_the_run(self):
        # The pid recorded at the spawn is not the parent any more: nothing is fetched.
        run = self.fetch("/ok", env_extra={"BRISOMEL_PARENT_PID": str(os.getpid() + 100000)})
        self.assertEqual(run.code, 1)
        self.assertEqual(self.server.requests, [])
        run = self.fetch("/ok", env_extra={"BRISOMEL_PARENT_PID": str(os.getpid())})
        self.assertEqual(run.code, 0)

    def test_transport_failure(self):
        run = run_pgf(["--url=http://127.0.0.1:1/"], self.tmp)
        self.assertEqual(run.code, 1)
        self.assertIsNone(run.result)

    def test_verbose_output_hides_credentials(self):
        run = self.fetch("/basic", "--user=u", "--password=p", "--no-silent")
        self.assertEqual(run.code, 0)
        self.assertIn(self.base + "/basic", run.out)
        self.assertIn("Authorization: (hidden)", run.out)
        self.assertNotIn("dTpw", run.out)


class PgfCommandLineTest(unittest.TestCase):
    def setUp(self):
        self.tmpdir = tempdir()
        self.tmp = self.tmpdir.name

    def tearDown(self):
        self.tmpdir.cleanup()

    def test_messages(self):
        cases = [
            (["--url=http://127.0.0.1:1/"], "", "Unknown destination file name"),
            ([], None, "URL not set"),
            (["plain"], None, "Invalid option 'plain'"),
            (["--method=" + "G" * 16], None, "Invalid method '--method=" + "G" * 16 + "'"),
            (["--url=http://h/" + "x" * 1100], None, "Invalid URL"),
        ]
        for args, out, message in cases:
            argv = [PGF] + args
            if out is None:
                argv.append("--out=" + os.path.join(self.tmp, "r"))
            p = subprocess.run(argv, capture_output=True, env=make_env(self.tmp))
            self.assertEqual(p.returncode, 1, args)
            self.assertIn(message, p.stderr.decode(), args)
            self.assertFalse(p.stderr.decode().endswith("\n"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
