#!/usr/bin/env python3
"""Two real users run mq side by side with one shared temporary folder: each has its own
home (--home) and scratch folder, and each fetches the demo mailbox over POP3 with curl.
A user with no POP3_PORT gets port 1110. Needs root to make the two users (useradd);
skipped otherwise unless they exist already."""
import os
import pwd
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
SOURCE = os.environ.get("SOURCE_DIR", "")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port, read_text, wait_for  # noqa: E402

ACCOUNTS = {"brisomel-test-a": ("alice", "secret-alice"), "brisomel-test-b": ("bob", "secret-bob")}
USER_PORT = 1110
START_TIMEOUT = 20


def port_is_free(port):
    with socket.socket() as s:
        try:
            s.bind(("0.0.0.0", port))
            return True
        except OSError:
            return False


def ensure_user(name, made):
    try:
        return pwd.getpwnam(name)
    except KeyError:
        pass
    if os.geteuid() != 0:
        return None
    subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                    name], check=True)
    made.append(name)
    return pwd.getpwnam(name)


class Run:
    """mq of one user in a home of its own."""

    def __init__(self, user, shared_tmp, site_port, pop3_port):
        self.user = user
        self.home = tempfile.mkdtemp(prefix="mq-home-")
        os.makedirs(os.path.join(self.home, "def"))
        with open(os.path.join(self.home, "def", "entry.ini"), "w") as f:
            f.write("[generic]\ndemo.localhost=http://127.0.0.1:%d/\n" % site_port)
        lines = ["[generic]", "LANGUAGE=en"] + (["POP3_PORT=%d" % pop3_port] if pop3_port else [])
        with open(os.path.join(self.home, "mq.ini"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        for root, dirs, files in os.walk(self.home):
            for n in [root] + [os.path.join(root, x) for x in dirs + files]:
                os.chown(n, user.pw_uid, user.pw_gid)
        os.chmod(self.home, 0o700)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "TMP": shared_tmp}
        self.output = tempfile.TemporaryFile("w+")
        self.proc = subprocess.Popen([os.path.join(DIST, "mq"), "--home", self.home], cwd="/",
                                     env=env, user=user.pw_uid, group=user.pw_gid,
                                     extra_groups=[], stdout=self.output,
                                     stderr=subprocess.STDOUT, text=True)

    def text(self):
        self.output.seek(0)
        return self.output.read()

    def wait_line(self, line):
        return wait_for(lambda: line in self.text() or self.proc.poll() is not None,
                        START_TIMEOUT) and line in self.text()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.output.close()
        shutil.rmtree(self.home, ignore_errors=True)
        return self.proc.returncode


class TwoUsers(unittest.TestCase):
    def setUp(self):
        self.made = []
        self.users = [ensure_user(name, self.made) for name in ACCOUNTS]
        self.addCleanup(self._remove_users)
        if None in self.users:
            self.skipTest("needs root (or the users %s)" % ", ".join(ACCOUNTS))
        self.tmp = tempfile.mkdtemp(prefix="shared-tmp-")
        os.chmod(self.tmp, 0o1777)  # like /tmp: everyone may create, nobody may take over
        self.addCleanup(shutil.rmtree, self.tmp, True)
        port_file = os.path.join(self.tmp, "demo.port")
        self.site = subprocess.Popen([sys.executable, os.path.join(SOURCE, "demo", "webmail.py"),
                                      "--port", "0", "--port-file", port_file])
        self.addCleanup(self._stop_site)
        self.assertTrue(wait_for(lambda: read_text(port_file).strip(), 10))
        self.site_port = int(read_text(port_file))

    def _stop_site(self):
        self.site.terminate()
        self.site.wait(timeout=30)

    def _remove_users(self):
        for name in self.made:
            subprocess.run(["userdel", name], check=False)

    def test_two_users_fetch_at_once(self):
        default_free = port_is_free(USER_PORT)
        ports = [free_port(), 0 if default_free else free_port()]
        runs = [Run(u, self.tmp, self.site_port, p) for u, p in zip(self.users, ports)]
        try:
            if default_free:
                ports[1] = USER_PORT
                self.assertTrue(runs[1].wait_line("POP3_PORT not set: using port 1110"), runs[1].text())
            for run, port in zip(runs, ports):
                self.assertTrue(run.wait_line("POP3 server listening on port %d" % port), run.text())
            # Each user's scratch folder is its own, in the shared folder, private.
            for user in self.users:
                st = os.lstat(os.path.join(self.tmp, "MQTMP-%d" % user.pw_uid))
                self.assertEqual((st.st_uid, st.st_mode & 0o777), (user.pw_uid, 0o700))
            results = {}

            def fetch(name, port):
                account, password = ACCOUNTS[name]
                results[name] = subprocess.run(
                    ["curl", "-sS", "--max-time", "100", "-u",
                     "%s@demo.localhost:%s" % (account, password),
                     "pop3://127.0.0.1:%d/1" % port], capture_output=True, timeout=120)
            threads = [threading.Thread(target=fetch, args=(name, port))
                       for name, port in zip(ACCOUNTS, ports)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            for name in ACCOUNTS:
                r = results[name]
                self.assertEqual(r.returncode, 0, (name, r.stderr))
                self.assertIn(b"Subject:", r.stdout, name)
            # Each session log is in its user's home.
            for run, name in zip(runs, ACCOUNTS):
                log = os.path.join(run.home, "log", ACCOUNTS[name][0] + "@demo.localhost.txt")
                self.assertTrue(os.path.exists(log), log)
                self.assertEqual(os.stat(log).st_uid, run.user.pw_uid)
        finally:
            codes = [run.stop() for run in runs]
        self.assertEqual(codes, [0, 0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
