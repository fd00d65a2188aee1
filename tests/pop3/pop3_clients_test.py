"""Real POP3 clients (curl, fetchmail, mpop) against a test build of mq whose agent
serves a folder of mail files. Usage: pop3_clients_test.py <mq_fake_mailbox program>"""
import os
import re
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
START_TIMEOUT = 20
CLIENT_TIMEOUT = 60
USER = "me@example.test"

MESSAGES = {
    "1.eml": b"From: a@example.test\r\nSubject: one\r\n\r\nhello\r\n.\r\n..two dots\r\n.x\r\n",
    "2.eml": b"From: b@example.test\r\nSubject: two\r\n\r\nsecond\r\n",
    "3.eml": b"From: c@example.test\r\nSubject: three\r\n\r\nno line end",
}


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port  # noqa: E402


class FakeMq:
    """mq with the fake agent in a fresh installation folder of its own."""

    def __init__(self, delete_mail):
        self.folder = tempfile.mkdtemp(prefix="mq-pop3-")
        self.box = self.path("box")
        os.mkdir(self.box)
        for name, data in MESSAGES.items():
            with open(os.path.join(self.box, name), "wb") as f:
                f.write(data)
        self.port = free_port()
        with open(self.path("mq.ini"), "w", newline="") as f:
            f.write("[generic]\r\nPOP3_PORT=%d\r\nDELETE_MAIL=%d\r\n" % (self.port, delete_mail))
        with open(self.path("alias.ini"), "w", newline="") as f:
            f.write("[generic]\r\nshort=%s\r\n" % USER)
        env = dict(os.environ)
        env["TMP"] = tempfile.mkdtemp(prefix="tmp-", dir=self.folder)
        env["BRISOMEL_FAKE_MAILBOX"] = self.box
        self.output = open(self.path("console.txt"), "w+")
        self.process = subprocess.Popen([PROGRAM], cwd=self.folder, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        deadline = time.time() + START_TIMEOUT
        while time.time() < deadline:
            self.output.seek(0)
            if "POP3 server listening on port %d" % self.port in self.output.read():
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("mq did not start its POP3 server")

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def mailbox(self):
        return sorted(n for n in os.listdir(self.box) if n.endswith(".eml"))

    def events(self):
        with open(os.path.join(self.box, "events.log")) as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, timeout=CLIENT_TIMEOUT, **kw)


def strip_received(mail):
    """A delivered mail without the Received field its client added, with CR LF lines."""
    mail = mail.replace(b"\r\n", b"\n")
    mail = re.sub(rb"\AReceived:[^\n]*\n(?:[ \t][^\n]*\n)*", b"", mail)
    return mail.replace(b"\n", b"\r\n")


class Curl(unittest.TestCase):
    def setUp(self):
        self.mq = FakeMq(delete_mail=1)
        self.addCleanup(self.mq.stop)

    def curl(self, path="", *args, user=USER + ":secret"):
        url = "pop3://127.0.0.1:%d/%s" % (self.mq.port, path)
        return run(["curl", "-sS", "--max-time", "30", "-u", user, url] + list(args))

    def test_list_uidl_retr_top(self):
        listing = self.curl()
        self.assertEqual(listing.returncode, 0, listing.stderr)
        self.assertEqual(listing.stdout, b"1 1\r\n2 1\r\n3 1\r\n")
        uidl = self.curl("", "-X", "UIDL").stdout.decode().splitlines()
        self.assertEqual(len(uidl), 3)
        for number, line in enumerate(uidl, 1):
            self.assertRegex(line, r"^%d <[0-9a-f]{16}@brisomel\.localhost>$" % number)
        self.assertEqual(self.curl("", "-X", "UIDL").stdout.decode().splitlines(), uidl)
        for number, name in enumerate(sorted(MESSAGES), 1):
            got = self.curl(str(number))
            self.assertEqual(got.returncode, 0, got.stderr)
            # Byte for byte: the stuffed dots are removed, no empty line is added.
            expected = MESSAGES[name]
            if not expected.endswith(b"\r\n"):
                expected += b"\r\n"
            self.assertEqual(got.stdout, expected)
        top = self.curl("", "-X", "TOP 1 0")
        self.assertEqual(top.stdout, b"From: a@example.test\r\nSubject: one\r\n\r\n")

    def test_alias_and_refused_logins(self):
        self.assertEqual(self.curl(user="short:secret").stdout, b"1 1\r\n2 1\r\n3 1\r\n")
        self.assertNotEqual(self.curl(user=USER + ":wrong").returncode, 0)
        self.assertNotEqual(self.curl(user="nobody:secret").returncode, 0)
        self.assertNotEqual(self.curl(user="me@unknown.test:secret").returncode, 0)

    def test_dele_with_delete_on_quit(self):
        got = self.curl("2", "-X", "DELE", "-I")
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(self.mq.mailbox(), ["1.eml", "3.eml"])


class CurlKeepsMailWithoutDeleteOnQuit(unittest.TestCase):
    def test_dele_leaves_the_site(self):
        mq = FakeMq(delete_mail=0)
        self.addCleanup(mq.stop)
        url = "pop3://127.0.0.1:%d/2" % mq.port
        got = run(["curl", "-sS", "-u", USER + ":secret", url, "-X", "DELE", "-I"])
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(mq.mailbox(), sorted(MESSAGES))
        self.assertIn(">> DELE 2\n", mq.events())
        self.assertNotIn("commit", mq.events())


class RawSocket(unittest.TestCase):
    """The conversation through mq's own listener, line by line."""

    def connect(self, mq):
        s = socket.create_connection(("127.0.0.1", mq.port), timeout=10)
        self.addCleanup(s.close)
        return s, s.makefile("rb")

    @staticmethod
    def ask(s, f, line):
        s.sendall(line.encode() + b"\r\n")
        return f.readline().decode().rstrip("\r\n")

    def login(self, mq):
        s, f = self.connect(mq)
        self.assertTrue(f.readline().startswith(b"+OK Welcome to Brisomel/"))
        self.assertEqual(self.ask(s, f, "USER short"), "+OK `%s' ok." % USER)
        self.assertEqual(self.ask(s, f, "PASS secret"), "+OK login success")
        return s, f

    def test_dropped_connection_after_dele_removes_nothing(self):
        mq = FakeMq(delete_mail=1)
        self.addCleanup(mq.stop)
        s, f = self.login(mq)
        self.assertEqual(self.ask(s, f, "DELE 1"), "+OK")
        f.close()   # the file object holds the socket open too
        s.close()
        deadline = time.time() + 10
        while "logout" not in mq.events() and time.time() < deadline:
            time.sleep(0.05)
        self.assertIn("logout", mq.events())
        self.assertNotIn("commit", mq.events())
        self.assertEqual(mq.mailbox(), sorted(MESSAGES))

    def test_quit_commits_marks_before_the_farewell(self):
        mq = FakeMq(delete_mail=1)
        self.addCleanup(mq.stop)
        s, f = self.login(mq)
        self.assertEqual(self.ask(s, f, "DELE 2"), "+OK")
        self.assertEqual(self.ask(s, f, "RSET"), "+OK")
        self.assertEqual(self.ask(s, f, "DELE 3"), "+OK")
        self.assertEqual(self.ask(s, f, "STAT"), "+OK 2 2")
        self.assertEqual(self.ask(s, f, "QUIT"), "+OK Good bye!!")
        self.assertEqual(mq.mailbox(), ["1.eml", "2.eml"])
        self.assertEqual(f.read(), b"")

    def test_memory_running_out_ends_only_that_session(self):
        mq = FakeMq(delete_mail=0)
        self.addCleanup(mq.stop)
        with open(os.path.join(mq.box, "oom.eml"), "wb") as f:
            f.write(b"Subject: never composed\r\n\r\nbody\r\n")
        other, other_f = self.login(mq)
        s, f = self.login(mq)
        self.assertEqual(self.ask(s, f, "RETR 4"), "-ERR out of memory, session ended")
        self.assertEqual(f.read(), b"")   # closed after the reply
        self.assertIsNone(mq.process.poll())
        # The session that was open meanwhile and a new one are both served.
        for sock, sock_f in ((other, other_f), self.login(mq)):
            self.assertEqual(self.ask(sock, sock_f, "RETR 2"), "+OK %d octets" % len(MESSAGES["2.eml"]))
            body = b""
            while not body.endswith(b"\r\n.\r\n"):
                line = sock_f.readline()
                self.assertTrue(line)
                body += line
            self.assertEqual(body, MESSAGES["2.eml"] + b".\r\n")
            self.assertEqual(self.ask(sock, sock_f, "QUIT"), "+OK Good bye!!")
        with open(mq.path("console.txt")) as console:
            self.assertIn("A POP3 session ran out of memory and was ended.", console.read())


def private_file(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, stat.S_IRUSR | stat.S_IWUSR)


class Fetchmail(unittest.TestCase):
    def test_fetch_keep_then_fetch_and_delete(self):
        mq = FakeMq(delete_mail=1)
        self.addCleanup(mq.stop)
        inbox = mq.path("delivered")
        os.mkdir(inbox)
        deliver = mq.path("deliver.sh")
        private_file(deliver, '#!/bin/sh\nn=$(ls "%s" | wc -l)\ncat > "%s/msg$n"\n' % (inbox, inbox))
        os.chmod(deliver, stat.S_IRWXU)
        rc = mq.path("fetchmailrc")
        for keep in ("keep", "nokeep fetchall"):
            private_file(rc, 'poll 127.0.0.1 protocol pop3 port %d auth password user "%s" there '
                         'password "secret" is "%s" here %s mda "%s" sslproto ""\n'
                         % (mq.port, USER, os.environ.get("USER", "root"), keep, deliver))
            got = run(["fetchmail", "-f", rc, "--nosyslog", "--pidfile", mq.path("fm.pid"),
                       "--idfile", mq.path("fm.ids")], env=dict(os.environ, HOME=mq.folder))
            self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
            if keep == "keep":
                self.assertEqual(mq.mailbox(), sorted(MESSAGES))
        names = sorted(os.listdir(inbox))
        self.assertEqual(len(names), 6)   # all three, then all three again with fetchall
        for k, name in enumerate(sorted(MESSAGES)):
            with open(os.path.join(inbox, "msg%d" % k), "rb") as f:
                delivered = strip_received(f.read())
            self.assertEqual(delivered.rstrip(b"\r\n"), MESSAGES[name].rstrip(b"\r\n"))
        self.assertEqual(mq.mailbox(), [])


class Mpop(unittest.TestCase):
    def test_maildir_delivery_and_deletion(self):
        mq = FakeMq(delete_mail=1)
        self.addCleanup(mq.stop)
        maildir = mq.path("maildir")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(maildir, sub))
        rc = mq.path("mpoprc")
        private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s\npassword secret\n"
                     "auth user\ntls off\ndelivery maildir %s\nuidls_file %s\n"
                     % (mq.port, USER, maildir, mq.path("uidls")))
        got = run(["mpop", "-C", rc, "--keep=on"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        got = run(["mpop", "-C", rc, "--keep=on"])   # known UIDs: nothing new
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        new = sorted(os.listdir(os.path.join(maildir, "new")))
        self.assertEqual(len(new), 3)
        self.assertEqual(mq.mailbox(), sorted(MESSAGES))
        delivered = set()
        for name in new:
            with open(os.path.join(maildir, "new", name), "rb") as f:
                delivered.add(strip_received(f.read()).rstrip(b"\r\n"))
        self.assertEqual(delivered, {m.rstrip(b"\r\n") for m in MESSAGES.values()})
        got = run(["mpop", "-C", rc, "--keep=off", "--all"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        self.assertEqual(mq.mailbox(), [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
