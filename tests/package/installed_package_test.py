#!/usr/bin/env python3
"""The installed Debian package (run by .ci/package-test as root, after apt-get install):
the user unit verifies, the man pages are found, and the installed mq, started with the
unit's own command line as a non-root user with a home of its own, serves the demo
mailbox to fetchmail. Usage: installed_package_test.py SOURCE_DIR"""
import email
import email.header
import os
import pwd
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
sys.path.insert(0, os.path.join(SOURCE, "demo"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
import demo_data  # noqa: E402
from loopback import free_port, read_text, wait_for  # noqa: E402

UNIT = "/usr/lib/systemd/user/brisomel.service"
USER = "brisomel-pkg-test"


def unit_command():
    with open(UNIT) as f:
        for line in f:
            if line.startswith("ExecStart="):
                return shlex.split(line[len("ExecStart="):])
    raise AssertionError("no ExecStart in " + UNIT)


class InstalledPackage(unittest.TestCase):
    def test_unit_and_man_pages(self):
        r = subprocess.run(["systemd-analyze", "verify", UNIT], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        for page in ("mq", "pgf", "rp", "sxc"):
            r = subprocess.run(["man", "-w", page], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, page)
            self.assertTrue(r.stdout.startswith("/usr/share/man/man1/%s.1" % page), r.stdout)
        self.assertEqual(unit_command(), ["/usr/bin/mq", "--foreground"])
        r = subprocess.run(["/usr/bin/mq", "--version"], capture_output=True, text=True)
        self.assertEqual((r.returncode, r.stdout.strip()), (0, "mq (Brisomel) 1.0.8.1412"))

    def test_user_fetches_the_demo_mailbox(self):
        made = False
        try:
            pwd.getpwnam(USER)
        except KeyError:
            subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                            "/usr/sbin/nologin", USER], check=True)
            made = True
        user = pwd.getpwnam(USER)
        work = tempfile.mkdtemp(prefix="pkg-test-")
        home = os.path.join(work, "home")
        site = mq = None
        try:
            port_file = os.path.join(work, "demo.port")
            site = subprocess.Popen([sys.executable, os.path.join(SOURCE, "demo", "webmail.py"),
                                     "--port", "0", "--port-file", port_file])
            self.assertTrue(wait_for(lambda: read_text(port_file).strip(), 10))
            site_port = int(read_text(port_file))
            # The user's own files, in the XDG folders the installed mq uses by default.
            config = os.path.join(home, ".config", "brisomel")
            os.makedirs(os.path.join(config, "def"))
            with open(os.path.join(config, "def", "entry.ini"), "w") as f:
                f.write("[generic]\ndemo.localhost=http://127.0.0.1:%d/\n" % site_port)
            pop3 = free_port()
            with open(os.path.join(config, "mq.ini"), "w") as f:
                f.write("[generic]\r\nPOP3_PORT=%d\r\nLANGUAGE=en\r\n" % pop3)
            for root, dirs, files in os.walk(home):
                for n in [root] + [os.path.join(root, x) for x in dirs + files]:
                    os.chown(n, user.pw_uid, user.pw_gid)
            os.chmod(work, 0o755)
            output = open(os.path.join(work, "mq.txt"), "w+")
            env = {"PATH": "/usr/bin:/bin", "HOME": home, "TMP": "/tmp"}
            mq = subprocess.Popen(unit_command(), cwd="/", env=env, user=user.pw_uid,
                                  group=user.pw_gid, extra_groups=[], stdout=output,
                                  stderr=subprocess.STDOUT)
            line = "POP3 server listening on port %d" % pop3

            def text():
                output.seek(0)
                return output.read()
            self.assertTrue(wait_for(lambda: line in text() or mq.poll() is not None, 20), text())
            self.assertIn(line, text())
            inbox = os.path.join(work, "inbox")
            os.mkdir(inbox)
            deliver = os.path.join(work, "deliver.sh")
            with open(deliver, "w") as f:
                f.write('#!/bin/sh\nn=$(ls "%s" | wc -l)\ncat > "%s/msg$n"\n' % (inbox, inbox))
            os.chmod(deliver, 0o700)
            rc = os.path.join(work, "fetchmailrc")
            with open(os.open(rc, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
                f.write('poll 127.0.0.1 protocol pop3 port %d auth password user '
                        '"bob@demo.localhost" there password "secret-bob" is "root" here keep '
                        'mda "%s" sslproto ""\n' % (pop3, deliver))
            got = subprocess.run(["fetchmail", "-f", rc, "--nosyslog", "--pidfile",
                                  os.path.join(work, "fm.pid"), "--idfile",
                                  os.path.join(work, "fm.ids")], capture_output=True, text=True,
                                 timeout=120, env=dict(os.environ, HOME=work))
            self.assertEqual(got.returncode, 0, got.stdout + got.stderr + text())
            subjects = []
            for name in sorted(os.listdir(inbox)):
                with open(os.path.join(inbox, name), "rb") as f:
                    msg = email.message_from_bytes(f.read())
                subjects.append(str(email.header.make_header(email.header.decode_header(msg["Subject"]))))
            self.assertEqual(sorted(subjects), sorted(m["subject"] for m in demo_data.mailbox("bob")))
            # Logs went to the user's state folder, settings to the config folder.
            state = os.path.join(home, ".local", "state", "brisomel")
            self.assertTrue(os.path.exists(os.path.join(state, "log", "bob@demo.localhost.txt")))
            self.assertTrue(os.path.isdir(os.path.join(config, "def", "patch")))
            mq.send_signal(signal.SIGTERM)
            self.assertEqual(mq.wait(timeout=30), 0)
            output.close()
        finally:
            for p in (mq, site):
                if p and p.poll() is None:
                    p.kill()
                    p.wait()
            shutil.rmtree(work, ignore_errors=True)
            if made:
                subprocess.run(["userdel", USER], check=False)


if __name__ == "__main__":
    unittest.main(verbosity=2)
