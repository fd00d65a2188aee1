#!/usr/bin/env python3
"""Whole-program tests of mq: each test lays out a private installation folder (links to
the built programs and data), starts mq there with its own temporary directory, talks to
it on loopback only and ends it with a signal."""
import os
import queue
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

DIST = os.path.abspath(os.environ.get("DIST", ""))
DEFAULTS = ("AUTO_MB=0", "POP3_PORT=110", "SMTP_PORT=25", "USE_WAN=0", "SETUP_WAN=0",
            "PROXY_INDEX=0", "DELETE_MAIL=0")


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port, http_get  # noqa: E402


def connect(port, source="127.0.0.1"):
    s = socket.socket()
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def closed_by_server(s, timeout=5.0):
    """True when the server closes the connection, sending at most its greeting."""
    s.settimeout(timeout)
    received = b""
    try:
        while True:
            chunk = s.recv(100)
            if not chunk:
                break
            received += chunk
            if len(received) > 200:
                return False
    except ConnectionResetError:
        pass
    except socket.timeout:
        return False
    return received in (b"", b"+OK Welcome to Brisomel/1.0.8\r\n")


class Mq:
    def __init__(self, ini=None, filter_ini=None):
        self.dir = tempfile.mkdtemp(prefix="brisomel-mq-")
        os.symlink(os.path.join(DIST, "mq"), os.path.join(self.dir, "mq"))
        for sub in ("exe", "html", "def", "charset"):
            if os.path.isdir(os.path.join(DIST, sub)):
                os.symlink(os.path.join(DIST, sub), os.path.join(self.dir, sub))
        for sub in ("log", "report", "tmp"):
            os.mkdir(os.path.join(self.dir, sub))
        if ini is not None:
            self.write("mq.ini", "[generic]\r\n" + "".join(l + "\r\n" for l in ini))
        if filter_ini is not None:
            self.write("filter.ini", filter_ini)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
        self.env["TMP"] = os.path.join(self.dir, "tmp")
        self.proc = None
        self.lines = queue.Queue()
        self.seen = []

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w", newline="") as f:
            f.write(text)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode("latin-1")

    def run_once(self, timeout=10, args=()):
        return subprocess.run(["./mq", *args], cwd=self.dir, env=self.env, capture_output=True,
                              timeout=timeout, text=True)

    def start(self):
        self.proc = subprocess.Popen(["./mq"], cwd=self.dir, env=self.env, text=True,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        threading.Thread(target=self._pump, daemon=True).start()
        return self

    def _pump(self):
        for line in self.proc.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def wait_line(self, text, timeout=10.0):
        """Waits for a line containing text; returns it, or None at the deadline."""
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            self.seen.append(line)
            if text in line:
                return line

    def send(self, sig):
        self.proc.send_signal(sig)

    def stop(self, sig=signal.SIGTERM, timeout=40):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            return self.proc.wait(timeout=timeout) if self.proc else None
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return "hung"

    def close(self):
        if self.proc:
            if self.proc.poll() is None:
                self.proc.kill()
                self.proc.wait()
            self.proc.stdout.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class MqProgram(unittest.TestCase):
    def setUp(self):
        self.instances = []

    def tearDown(self):
        for m in self.instances:
            m.close()

    def mq(self, **kw):
        m = Mq(**kw)
        self.instances.append(m)
        return m

    def running(self, extra=(), port=None, **kw):
        port = port or free_port()
        m = self.mq(ini=["POP3_PORT=%d" % port, "DEBUG_MODE=1", "LANGUAGE=en"] + list(extra), **kw)
        m.start()
        self.assertIsNotNone(m.wait_line("POP3 server listening on port %d" % port), m.seen)
        return m, port

    def test_second_instance_exits_at_once_and_leaves_the_first(self):
        first, port = self.running()
        second = Mq(ini=["POP3_PORT=%d" % free_port()])
        second.env["TMP"] = first.env["TMP"]
        self.instances.append(second)
        result = second.run_once()
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.strip(), "Starting Brisomel/1.0.8...")
        self.assertEqual(result.stderr.strip(), "mq: already running (pid %d)" % first.proc.pid)
        self.assertIsNone(first.proc.poll())
        c = connect(port)
        self.assertIsNotNone(first.wait_line("Brisomel: 1 POP3 connections"), first.seen)
        c.close()
        self.assertEqual(first.stop(), 0)

    def test_command_line(self):
        m = self.mq()
        cases = [(["--help"], 0, "Usage: mq [--home DIR]", ""),
                 (["-h"], 0, "--version", ""),
                 (["--version"], 0, "mq (Brisomel) 1.0.8.1412", ""),
                 (["--bogus"], 2, "", "mq: unknown option '--bogus'"),
                 (["--foreground", "-x"], 2, "", "mq: unknown option '-x'"),
                 (["--home"], 2, "", "mq: option --home needs a folder"),
                 (["--home", "/proc/no/such/place"], 1, "", "mq: cannot start: cannot create folder")]
        for args, code, out, err in cases:
            r = m.run_once(args=args)
            self.assertEqual(r.returncode, code, args)
            self.assertIn(out, r.stdout, args)
            self.assertIn(err, r.stderr, args)
            if code != 0:
                self.assertNotIn("Starting", r.stdout, args)  # nothing was started
        self.assertFalse(os.path.exists(os.path.join(m.dir, "mq.ini")))

    def test_home_folder_holds_the_users_files(self):
        for how in ("option", "variable"):
            m = self.mq()
            home = os.path.join(m.dir, "home-" + how)
            port = free_port()
            os.makedirs(os.path.join(home, "def"))
            with open(os.path.join(home, "mq.ini"), "w") as f:
                f.write("[generic]\r\nPOP3_PORT=%d\r\nLANGUAGE=en\r\n" % port)
            if how == "option":
                m.proc = subprocess.Popen([os.path.join(DIST, "mq"), "--home", home], cwd="/",
                                          env=m.env, text=True, stdout=subprocess.PIPE,
                                          stderr=subprocess.STDOUT)
            else:
                env = dict(m.env, BRISOMEL_HOME=home)
                m.proc = subprocess.Popen([os.path.join(DIST, "mq")], cwd="/", env=env, text=True,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            threading.Thread(target=m._pump, daemon=True).start()
            line = m.wait_line("Settings pages at")
            self.assertIsNotNone(line, m.seen)
            self.assertIsNotNone(m.wait_line("POP3 server listening on port %d" % port), m.seen)
            settings_port = int(line.rsplit(":", 1)[1].strip("/"))
            # The shipped pages come from the program's folder, not from the home.
            page = http_get(settings_port, "/en_setup")
            self.assertIn(b"NAME=POP3_PORT VALUE=%d>" % port, page)
            self.assertEqual(m.stop(), 0)
            for sub in ("log", "report", "def/patch"):
                self.assertTrue(os.path.isdir(os.path.join(home, sub)), (how, sub))
            with open(os.path.join(home, "mq.ini")) as f:
                self.assertIn("SMTP_PORT=25", f.read())
            self.assertFalse(os.path.exists(os.path.join(m.dir, "mq.ini")))

    def test_first_run_writes_the_defaults_in_order(self):
        m = self.mq().start()
        self.assertIsNotNone(m.wait_line("Starting Brisomel/1.0.8..."))
        self.assertIsNotNone(m.wait_line("POP3 server"), m.seen)
        self.assertEqual(m.stop(), 0)
        m.wait_line("never printed", timeout=1)
        self.assertEqual(m.read("mq.ini"), "[generic]\r\n" + "".join(l + "\r\n" for l in DEFAULTS))
        if any("Settings pages at" in l for l in m.seen):
            self.assertEqual(sum("/welcome in your browser" in l for l in m.seen), 1, m.seen)

    def test_break_signals_end_the_program_and_save_the_settings(self):
        for sig in (signal.SIGTERM, signal.SIGQUIT, signal.SIGHUP):
            with self.subTest(sig=sig):
                m, port = self.running(extra=["CUSTOM=kept"])
                c = connect(port)
                self.assertIsNotNone(m.wait_line("Brisomel: 1 POP3 connections"), m.seen)
                self.assertEqual(m.stop(sig), 0)
                self.assertTrue(closed_by_server(c, 1))
                c.close()
                saved = m.read("mq.ini").split("\r\n")
                self.assertIn("CUSTOM=kept", saved)
                self.assertEqual([l for l in saved if l in DEFAULTS or l.startswith("POP3_PORT")],
                                 ["POP3_PORT=%d" % port] + list(DEFAULTS[:1] + DEFAULTS[2:]))
                self.assertNotIn("MQTMP-%d" % os.geteuid(), os.listdir(os.path.join(m.dir, "tmp")))

    def test_interrupt_does_nothing(self):
        m, port = self.running()
        m.send(signal.SIGINT)
        time.sleep(1.5)
        self.assertIsNone(m.proc.poll())
        c = connect(port)
        self.assertIsNotNone(m.wait_line("Brisomel: 1 POP3 connections"), m.seen)
        c.close()
        self.assertEqual(m.stop(), 0)

    def test_tooltip_follows_the_connection_count(self):
        m, port = self.running()
        clients = [connect(port), connect(port)]
        self.assertIsNotNone(m.wait_line("Brisomel: 2 POP3 connections"), m.seen)
        for c in clients:
            c.close()
        closed_at = time.monotonic()
        self.assertIsNotNone(m.wait_line("Brisomel: Idle", timeout=3), m.seen)
        self.assertLess(time.monotonic() - closed_at, 1.0)
        self.assertEqual(m.stop(), 0)

    def test_disconnect_signal_closes_every_session(self):
        m, port = self.running()
        clients = [connect(port) for _ in range(3)]
        self.assertIsNotNone(m.wait_line("Brisomel: 3 POP3 connections"), m.seen)
        m.send(signal.SIGUSR1)
        for c in clients:
            self.assertTrue(closed_by_server(c))
            c.close()
        self.assertIsNotNone(m.wait_line("Brisomel: Idle", timeout=3), m.seen)
        self.assertIsNone(m.proc.poll())
        self.assertEqual(m.stop(), 0)

    def test_remote_clients_need_use_wan_and_the_filter(self):
        m, port = self.running()
        with connect(port, "127.0.0.2") as refused:
            self.assertTrue(closed_by_server(refused))
        self.assertEqual(m.stop(), 0)
        m, port = self.running(extra=["USE_WAN=1"], filter_ini="deny-127.0.0.3\r\naccept-127.0.0.*\r\n")
        refused = connect(port, "127.0.0.3")
        self.assertTrue(closed_by_server(refused))
        refused.close()
        admitted = connect(port, "127.0.0.2")
        self.assertIsNotNone(m.wait_line("Brisomel: 1 POP3 connections"), m.seen)
        self.assertFalse(closed_by_server(admitted, 0.3))
        self.assertEqual(m.stop(), 0)
        self.assertTrue(closed_by_server(admitted, 1))
        admitted.close()

    def test_silent_client_is_dropped_after_the_configured_time_out(self):
        m, port = self.running(extra=["POP3_TIMEOUT=1"])
        with connect(port) as silent:
            self.assertIsNotNone(m.wait_line("Brisomel: 1 POP3 connections"), m.seen)
            self.assertTrue(closed_by_server(silent, 5))
        self.assertIsNotNone(m.wait_line("Brisomel: Idle", timeout=3), m.seen)
        self.assertEqual(m.stop(), 0)

    def test_a_port_that_cannot_be_bound_leaves_the_program_running(self):
        with socket.socket() as blocker:
            blocker.bind(("0.0.0.0", 0))
            blocker.listen(1)
            port = blocker.getsockname()[1]
            m = self.mq(ini=["POP3_PORT=%d" % port]).start()
            line = m.wait_line("POP3 server not started")
            self.assertIsNotNone(line, m.seen)
            self.assertIn("POP3_PORT", line)
            time.sleep(0.7)
            self.assertIsNone(m.proc.poll())
            self.assertEqual(m.stop(), 0)


if __name__ == "__main__":
    if not os.path.exists(os.path.join(DIST, "mq")):
        print("mq is not built in DIST=%r" % DIST)
        sys.exit(1)
    unittest.main(verbosity=2)
