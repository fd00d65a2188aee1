#!/usr/bin/env python3
"""cmake --install into a fresh prefix: the layout, the user unit (systemd-analyze
verify), the man pages, and the installed mq finding its shipped data under the prefix
while keeping the user's files in the XDG folders of a home of its own."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ.get("BUILD_DIR", "")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port, http_get, wait_for  # noqa: E402


class InstallPrefix(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="install-")
        cls.prefix = os.path.join(cls.work, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_layout(self):
        for path in ["bin/mq", "lib/brisomel/exe/pgf", "lib/brisomel/exe/rp", "lib/brisomel/exe/sxc",
                     "lib/brisomel/html/en_setup.htm", "lib/brisomel/html/setup.htm",
                     "lib/brisomel/def/entry.ini", "lib/brisomel/def/dic.ini",
                     "lib/brisomel/charset/sjis.ctb", "lib/systemd/user/brisomel.service",
                     "share/man/man1/mq.1", "share/man/man1/pgf.1", "share/man/man1/rp.1",
                     "share/man/man1/sxc.1"]:
            self.assertTrue(os.path.exists(os.path.join(self.prefix, path)), path)
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "lib/brisomel/def/README.md")))
        for page in ("mq", "pgf", "rp", "sxc"):
            r = subprocess.run(["man", "--warnings=all", "-l",
                                os.path.join(self.prefix, "share/man/man1/%s.1" % page)],
                               capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual((r.returncode, r.stderr), (0, ""), page)
            self.assertIn("NAME", r.stdout, page)

    @unittest.skipUnless(shutil.which("systemd-analyze"), "systemd-analyze is not installed")
    def test_user_unit_verifies(self):
        unit = os.path.join(self.prefix, "lib/systemd/user/brisomel.service")
        with open(unit) as f:
            self.assertIn("ExecStart=%s/bin/mq --foreground\n" % self.prefix, f.read())
        r = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True, text=True,
                           env=dict(os.environ, MANPATH=os.path.join(self.prefix, "share/man")))
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_installed_mq_uses_the_xdg_folders(self):
        home = os.path.join(self.work, "home")
        config = os.path.join(home, ".config", "brisomel")
        os.makedirs(config)
        port = free_port()
        with open(os.path.join(config, "mq.ini"), "w") as f:
            f.write("[generic]\r\nPOP3_PORT=%d\r\nLANGUAGE=en\r\n" % port)
        tmp = os.path.join(self.work, "tmp")
        os.mkdir(tmp)
        env = {"PATH": os.environ.get("PATH", ""), "HOME": home, "TMP": tmp}
        out = open(os.path.join(self.work, "mq.txt"), "w+")
        mq = subprocess.Popen([os.path.join(self.prefix, "bin/mq")], cwd="/", env=env,
                              stdout=out, stderr=subprocess.STDOUT, text=True)
        try:
            def text():
                out.seek(0)
                return out.read()
            self.assertTrue(wait_for(lambda: "POP3 server listening" in text() or mq.poll() is not None, 20))
            line = [l for l in text().splitlines() if l.startswith("Settings pages at")][0]
            settings_port = int(line.rsplit(":", 1)[1].strip("/"))
            page = http_get(settings_port, "/en_setup")
            self.assertIn(b"NAME=POP3_PORT VALUE=%d>" % port, page)
        finally:
            mq.send_signal(signal.SIGTERM)
            self.assertEqual(mq.wait(timeout=30), 0)
            out.close()
        state = os.path.join(home, ".local", "state", "brisomel")
        for folder in (os.path.join(config, "def", "patch"), os.path.join(state, "log"),
                       os.path.join(state, "report")):
            self.assertTrue(os.path.isdir(folder), folder)
        self.assertEqual(os.stat(state).st_mode & 0o777, 0o700)  # made by mq
        with open(os.path.join(config, "mq.ini")) as f:
            self.assertIn("SMTP_PORT=25", f.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
