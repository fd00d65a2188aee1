"""pgf --worker: many requests in one process over the framed pipe, connections kept
alive to an HTTP/1.1 server, secrets only on the pipe, a deadline per request, and a
signal that aborts one request (SIGINT) or ends the worker (SIGTERM)."""
import os
import select
import signal
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pgf_server import Handler, Server  # noqa: E402
from pgf_support import PGF, Result, make_env, tempdir  # noqa: E402


class KeepAliveHandler(Handler):
    protocol_version = "HTTP/1.1"


def frame(argv, variables=()):
    out = struct.pack("<I", len(argv))
    for a in argv:
        b = a.encode()
        out += struct.pack("<I", len(b)) + b
    out += struct.pack("<I", len(variables))
    for name, value in variables:
        for text in (name.encode(), value.encode()):
            out += struct.pack("<I", len(text)) + text
    return out


class Worker:
    def __init__(self, tmp):
        self.tmp = tmp
        self.p = subprocess.Popen([PGF, "--worker"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  env=make_env(tmp))

    def send(self, url, *args, variables=(), name="r.bin"):
        out = os.path.join(self.tmp, name)
        open(out, "wb").close()
        self.p.stdin.write(frame(["exe/pgf", "--url=" + url, "--out=" + out] + list(args),
                                 variables))
        self.p.stdin.flush()
        return out

    def answer(self, timeout=30):
        ready, _, _ = select.select([self.p.stdout], [], [], timeout)
        if not ready:
            return None
        data = os.read(self.p.stdout.fileno(), 4)
        return struct.unpack("<I", data)[0] if len(data) == 4 else None

    def fetch(self, url, *args, **kw):
        out = self.send(url, *args, **kw)
        code = self.answer()
        result = None
        if os.path.exists(out) and os.path.getsize(out) >= 56:
            with open(out, "rb") as f:
                result = Result(f.read())
        return code, result

    def close(self):
        try:
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        self.p.wait(timeout=10)
        self.p.stdout.close()
        self.p.stderr.close()


class WorkerTest(unittest.TestCase):
    def setUp(self):
        self.server = Server(KeepAliveHandler).__enter__()
        self.addCleanup(self.server.__exit__, None, None, None)
        self.base = "http://127.0.0.1:%d" % self.server.port
        self.tmpdir = tempdir()
        self.addCleanup(self.tmpdir.cleanup)
        self.worker = Worker(self.tmpdir.name)
        self.addCleanup(self.worker.close)

    def test_many_requests_on_one_kept_alive_connection(self):
        for i in range(40):
            code, result = self.worker.fetch(self.base + "/echo/%d" % i)
            self.assertEqual(code, 0)
            self.assertTrue(result.body.startswith(b"GET /echo/%d HTTP/1.1" % i))
        self.assertEqual(self.worker.fetch(self.base + "/missing")[0], 1)
        self.assertEqual(len(self.server.requests), 41)
        self.assertEqual(len(set(self.server.clients)), 1)   # one connection for all
        self.worker.p.stdin.close()
        self.assertEqual(self.worker.p.wait(timeout=10), 0)

    def test_secrets_come_on_the_pipe_only(self):
        code, result = self.worker.fetch(self.base + "/basic", "--user=u",
                                         "--password=env:PW", variables=[("PW", "p")])
        self.assertEqual(code, 0)
        self.assertEqual(result.status, 200)
        with open("/proc/%d/environ" % self.worker.p.pid, "rb") as f:
            self.assertNotIn(b"PW=", f.read())
        # Variables are per request: the next one without them has no password.
        self.server.requests.clear()
        code, _ = self.worker.fetch(self.base + "/basic", "--user=u", "--password=env:PW")
        self.assertEqual(code, 1)
        self.assertTrue(self.server.requests)
        for _, _, headers, _ in self.server.requests:
            self.assertNotEqual(headers.get("Authorization"), "Basic dTpw")

    def test_a_request_past_its_deadline_fails_and_the_next_is_served(self):
        start = time.time()
        code, result = self.worker.fetch(self.base + "/trickle", "--timeout=2")
        self.assertEqual(code, 1)
        self.assertIsNone(result)
        self.assertLess(time.time() - start, 10)
        self.assertEqual(self.worker.fetch(self.base + "/ok")[0], 0)

    def test_interrupt_aborts_one_request_and_terminate_ends_the_worker(self):
        self.worker.send(self.base + "/slow")
        time.sleep(1)
        start = time.time()
        self.worker.p.send_signal(signal.SIGINT)
        self.assertEqual(self.worker.answer(), 1)
        self.assertLess(time.time() - start, 5)
        self.assertEqual(self.worker.fetch(self.base + "/ok")[0], 0)
        # An interrupt while idle does not abort the next request.
        self.worker.p.send_signal(signal.SIGINT)
        time.sleep(0.2)
        self.assertEqual(self.worker.fetch(self.base + "/ok")[0], 0)
        self.worker.send(self.base + "/slow")
        time.sleep(1)
        self.worker.p.send_signal(signal.SIGTERM)
        self.assertEqual(self.worker.answer(), 1)
        self.assertEqual(self.worker.p.wait(timeout=5), 0)

    def test_a_broken_frame_ends_the_worker(self):
        self.worker.p.stdin.write(struct.pack("<I", 100000))
        self.worker.p.stdin.flush()
        self.assertEqual(self.worker.p.wait(timeout=5), 1)
        self.assertIn(b"Broken request frame", self.worker.p.stderr.read())

    def test_a_bad_command_line_is_answered_and_the_worker_goes_on(self):
        self.worker.p.stdin.write(frame(["exe/pgf", "--url=ftp://x/", "--out=/nonexistent/r"]))
        self.worker.p.stdin.flush()
        self.assertEqual(self.worker.answer(), 1)
        self.assertEqual(self.worker.fetch(self.base + "/ok")[0], 0)


if __name__ == "__main__":
    unittest.main()
