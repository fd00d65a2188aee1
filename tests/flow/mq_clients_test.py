"""Real POP3 clients (curl, fetchmail, mpop) log in through mq to the demo web-mail
site, list, download and delete; the delivered mail is read back with the email
package. Usage: mq_clients_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import email
import email.header
import email.policy
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest

PROGRAM = None
START_TIMEOUT = 20
CLIENT_TIMEOUT = 120
DIST = os.environ.get("DIST", "")
SOURCE = os.environ.get("SOURCE_DIR", "")
sys.path.insert(0, os.path.join(SOURCE, "demo"))
import demo_data  # noqa: E402  (the demo site's own mailbox, for the expectations)

USERS = {"alice": "secret-alice", "bob": "secret-bob"}


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port, read_text, wait_for  # noqa: E402


class Installation:
    """The demo site and mq in a fresh installation folder of their own."""

    def __init__(self, delete_mail=1, debug=0, entry_path="/", users=(), settings=""):
        self.folder = tempfile.mkdtemp(prefix="mq-flow-")
        self.settings = settings   # more mq.ini lines, each ended by CR LF
        try:
            self._start_site(users)
            self._prepare(delete_mail, debug, entry_path)
            self._start_mq()
        except Exception:
            self.stop()
            raise

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def _start_site(self, users, port=0):
        port_file = self.path("demo.port")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.record = self.path("demo.record")
        self.users = users
        extra = [arg for name, password in users for arg in ("--user", f"{name}:{password}")]
        self.site = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE, "demo", "webmail.py"), "--port", str(port),
             "--port-file", port_file, "--record", self.record] + extra)
        if not wait_for(lambda: read_text(port_file).strip(), 10):
            raise RuntimeError("the demo site did not start")
        self.site_port = int(read_text(port_file))

    def stop_site(self):
        self.site.send_signal(signal.SIGTERM)
        self.site.wait(timeout=30)

    def restart_site(self):
        """A new site process on the same port: every web session is forgotten."""
        self.stop_site()
        self._start_site(self.users, self.site_port)

    def _prepare(self, delete_mail, debug, entry_path):
        for sub in ("exe", "charset", "html"):
            os.symlink(os.path.join(DIST, sub), self.path(sub))
        for sub in ("def", "def/patch", "log", "report"):
            os.mkdir(self.path(sub))
        for name in ("dic.ini", "error.ini"):
            shutil.copy(os.path.join(DIST, "def", name), self.path("def", name))
        with open(self.path("def", "entry.ini"), "w") as f:
            f.write("[generic]\ndemo.localhost=http://127.0.0.1:%d%s\n" % (self.site_port, entry_path))
        self.port = free_port()
        with open(self.path("mq.ini"), "w", newline="") as f:
            f.write("[generic]\r\nPOP3_PORT=%d\r\nDELETE_MAIL=%d\r\nDEBUG_MODE=%d\r\n%s"
                    % (self.port, delete_mail, debug, self.settings))

    def _start_mq(self, open_scratch=False):
        env = dict(os.environ, TMP=tempfile.mkdtemp(prefix="tmp-", dir=self.folder))
        env.pop("XDG_RUNTIME_DIR", None)   # the scratch folder then goes below TMP
        if open_scratch:   # a scratch folder others may enter: mq must not use it
            scratch = os.path.join(env["TMP"], "MQTMP-%d" % os.geteuid())
            os.mkdir(scratch)
            os.chmod(scratch, 0o777)
        self.output = open(self.path("console.txt"), "w+")
        self.mq = subprocess.Popen([PROGRAM], cwd=self.folder, env=env, stdout=self.output,
                                   stderr=subprocess.STDOUT)

        def listening():
            self.output.seek(0)
            return "POP3 server listening on port %d" % self.port in self.output.read()
        if not wait_for(lambda: listening() or self.mq.poll() is not None, START_TIMEOUT) \
                or not listening():
            self.output.seek(0)
            raise RuntimeError("mq did not start its POP3 server: %r" % self.output.read()[-2000:])

    def log(self, user, name=None):
        """The session log of user as text (UTF-8, or UTF-16LE after its mark); for a
        login that failed, the domain's failed-login log, which holds its lines."""
        path = self.path("log", name or user + "@demo.localhost.txt")
        if name is None and not os.path.exists(path):
            path = self.path("log", "failed", "demo.localhost.txt")
        with open(path, "rb") as f:
            return log_text(f.read())

    def records(self, prefix):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as f:
            return [line for line in f if line.startswith(prefix)]

    def stop(self):
        for name in ("mq", "site"):
            p = getattr(self, name, None)
            if p and p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if getattr(self, "output", None):
            self.output.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def log_text(data):
    return data.decode("utf-16") if data.startswith(b"\xff\xfe") else data.decode("utf-8")


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, timeout=CLIENT_TIMEOUT, **kw)


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value)))


def subjects_of(user):
    return sorted(m["subject"] for m in demo_data.mailbox(user))


def parse(raw):
    return email.message_from_bytes(raw, policy=email.policy.compat32)


def private_file(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, stat.S_IRUSR | stat.S_IWUSR)


def mpop_account(inst, user, password):
    """An mpop configuration for user delivering into a fresh maildir: (rc, maildir)."""
    maildir = inst.path("maildir")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    rc = inst.path("mpoprc")
    private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s@demo.localhost\n"
                 "password %s\nauth user\ntls off\ndelivery maildir %s\nuidls_file %s\n"
                 % (inst.port, user, password, maildir, inst.path("uidls")))
    return rc, maildir


class Installed(unittest.TestCase):
    def setUp(self):
        self.inst = Installation()
        self.addCleanup(self.inst.stop)

    def curl(self, user, path="", *args):
        url = "pop3://127.0.0.1:%d/%s" % (self.inst.port, path)
        return run(["curl", "-sS", "--max-time", "100", "-u",
                    "%s@demo.localhost:%s" % (user, USERS[user]), url] + list(args))


class Curl(Installed):
    def test_list_uidl_retr(self):
        listing = self.curl("bob")
        self.assertEqual(listing.returncode, 0, listing.stderr)
        lines = listing.stdout.decode().splitlines()
        self.assertEqual(len(lines), 3, lines)
        uidl = self.curl("bob", "", "-X", "UIDL").stdout.decode().splitlines()
        self.assertEqual(len(set(u.split()[1] for u in uidl)), 3, uidl)
        got = set()
        for number in (1, 2, 3):
            mail = self.curl("bob", str(number))
            self.assertEqual(mail.returncode, 0, mail.stderr)
            msg = parse(mail.stdout)
            self.assertEqual(msg["MIME-Version"], "1.0")
            self.assertIn("@", decoded(msg["From"]))
            got.add(decoded(msg["Subject"]))
        self.assertEqual(sorted(got), subjects_of("bob"))

    def test_wrong_password_and_unknown_service(self):
        url = "pop3://127.0.0.1:%d/" % self.inst.port
        self.assertNotEqual(run(["curl", "-sS", "-u", "bob@demo.localhost:wrong", url]).returncode, 0)
        self.assertNotEqual(run(["curl", "-sS", "-u", "bob@nowhere.test:x", url]).returncode, 0)

    def test_second_login_within_the_reuse_age_fetches_no_page(self):
        self.assertEqual(self.curl("bob").returncode, 0)
        posts = len(self.inst.records("POST /login"))
        second = self.curl("bob")
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertEqual(len(second.stdout.decode().splitlines()), 3)
        log = self.inst.log("bob")
        before_commands = log.split(">> ", 1)[0]
        self.assertNotIn(" GET ", before_commands)
        self.assertNotIn(" POST ", before_commands)
        self.assertEqual(len(self.inst.records("POST /login")), posts)

    def test_dele_on_quit_deletes_on_the_site(self):
        got = self.curl("bob", "2", "-X", "DELE", "-I")
        self.assertEqual(got.returncode, 0, got.stderr)
        self.assertEqual(len(self.inst.records("POST /delete")), 1)
        self.assertEqual(len(self.curl("bob").stdout.decode().splitlines()), 2)


def run_fetchmail(inst, poll):
    """fetchmail with the poll line poll (its "%(mda)s" filled) delivering into a fresh
    folder; the finished run and that folder."""
    inbox = inst.path("delivered")
    os.mkdir(inbox)
    deliver = inst.path("deliver.sh")
    private_file(deliver, '#!/bin/sh\nn=$(ls "%s" | wc -l)\ncat > "%s/msg$n"\n' % (inbox, inbox))
    os.chmod(deliver, stat.S_IRWXU)
    rc = inst.path("fetchmailrc")
    private_file(rc, poll % {"mda": deliver, "local": os.environ.get("USER", "root")} + "\n")
    got = run(["fetchmail", "-v", "-f", rc, "--nosyslog", "--pidfile", inst.path("fm.pid"),
               "--idfile", inst.path("fm.ids")], env=dict(os.environ, HOME=inst.folder))
    return got, inbox


class Fetchmail(Installed):
    def test_fetch_keep_delivers_every_message(self):
        got, inbox = run_fetchmail(self.inst, 'poll 127.0.0.1 protocol pop3 port %d auth password '
                                   'user "bob@demo.localhost" there password "%s" is "%%(local)s" '
                                   'here keep mda "%%(mda)s" sslproto ""'
                                   % (self.inst.port, USERS["bob"]))
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        subjects = []
        for name in sorted(os.listdir(inbox)):
            with open(os.path.join(inbox, name), "rb") as f:
                msg = parse(f.read())
            subjects.append(decoded(msg["Subject"]))
            self.assertTrue(msg.get_payload(decode=False), name)
        self.assertEqual(sorted(subjects), subjects_of("bob"))
        self.assertEqual(self.inst.records("POST /delete"), [])


class Mpop(Installed):
    def test_maildir_delivery_then_deletion_of_every_page(self):
        rc, maildir = mpop_account(self.inst, "alice", USERS["alice"])
        got = run(["mpop", "-C", rc, "--keep=on"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        new = sorted(os.listdir(os.path.join(maildir, "new")))
        subjects = []
        for name in new:
            with open(os.path.join(maildir, "new", name), "rb") as f:
                subjects.append(decoded(parse(f.read())["Subject"]))
        self.assertEqual(sorted(subjects), subjects_of("alice"))
        # Known UIDs: nothing is delivered again; then every message goes, on all pages.
        got = run(["mpop", "-C", rc, "--keep=on"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        self.assertEqual(len(os.listdir(os.path.join(maildir, "new"))), len(new))
        got = run(["mpop", "-C", rc, "--keep=off", "--all", "--only-new=off"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        listing = run(["curl", "-sS", "-u", "alice@demo.localhost:" + USERS["alice"],
                       "pop3://127.0.0.1:%d/" % self.inst.port])
        self.assertEqual(listing.returncode, 0, listing.stderr)
        self.assertEqual(listing.stdout.strip(), b"")   # curl shows an empty list as a line end
        self.assertEqual(len(self.inst.records("POST /delete")), 3)   # one press per list page


class RawSocket(unittest.TestCase):
    """Conversations whose timing a client program would hide."""

    def login(self, inst, user):
        s = socket.create_connection(("127.0.0.1", inst.port), timeout=60)
        self.addCleanup(s.close)
        f = s.makefile("rb")
        self.addCleanup(f.close)
        self.assertTrue(f.readline().startswith(b"+OK"))
        return s, f

    @staticmethod
    def ask(s, f, line):
        s.sendall(line.encode() + b"\r\n")
        return f.readline().decode().rstrip("\r\n")

    def test_a_second_concurrent_login_of_the_account_is_refused(self):
        inst = Installation()
        self.addCleanup(inst.stop)
        s, f = self.login(inst, "bob")
        self.assertTrue(self.ask(s, f, "USER bob@demo.localhost").startswith("+OK"))
        self.assertEqual(self.ask(s, f, "PASS " + USERS["bob"]), "+OK login success")
        s2, f2 = self.login(inst, "bob")
        self.assertTrue(self.ask(s2, f2, "USER bob@demo.localhost").startswith("+OK"))
        self.assertEqual(self.ask(s2, f2, "PASS " + USERS["bob"]), "-ERR [IN-USE] cannot login")
        self.assertEqual(self.ask(s, f, "STAT").split()[:2], ["+OK", "3"])
        self.assertEqual(self.ask(s, f, "QUIT"), "+OK Good bye!!")

    def test_quit_without_delete_mail_leaves_the_site(self):
        inst = Installation(delete_mail=0)
        self.addCleanup(inst.stop)
        s, f = self.login(inst, "bob")
        self.ask(s, f, "USER bob@demo.localhost")
        self.assertEqual(self.ask(s, f, "PASS " + USERS["bob"]), "+OK login success")
        self.assertEqual(self.ask(s, f, "DELE 1"), "+OK")
        self.assertEqual(self.ask(s, f, "QUIT"), "+OK Good bye!!")
        self.assertEqual(inst.records("POST /delete"), [])

    def test_a_dropped_connection_after_dele_leaves_the_site(self):
        inst = Installation(delete_mail=1)
        self.addCleanup(inst.stop)
        s, f = self.login(inst, "bob")
        self.ask(s, f, "USER bob@demo.localhost")
        self.assertEqual(self.ask(s, f, "PASS " + USERS["bob"]), "+OK login success")
        self.assertEqual(self.ask(s, f, "DELE 1"), "+OK")
        f.close()
        s.close()
        # The account is free again once the session has ended; then it still holds 3.
        again = None
        deadline = time.time() + 20
        while time.time() < deadline:
            again = run(["curl", "-sS", "-u", "bob@demo.localhost:" + USERS["bob"],
                         "pop3://127.0.0.1:%d/" % inst.port])
            if again.returncode == 0:
                break
            time.sleep(0.2)
        self.assertEqual(len(again.stdout.decode().splitlines()), 3)
        self.assertEqual(inst.records("POST /delete"), [])


class DebugMode(unittest.TestCase):
    def test_a_missing_login_link_leaves_a_report_of_the_page(self):
        inst = Installation(debug=1, entry_path="/banner")
        self.addCleanup(inst.stop)
        url = "pop3://127.0.0.1:%d/" % inst.port
        got = run(["curl", "-sS", "-u", "bob@demo.localhost:" + USERS["bob"], url])
        self.assertNotEqual(got.returncode, 0)
        # A login that failed keeps its report with its domain's, not under the user name.
        archive = inst.path("report", "failed", "demo.localhost.tar.gz")
        self.assertTrue(wait_for(lambda: os.path.exists(archive), 10), os.listdir(inst.path("report")))
        self.assertEqual(os.listdir(inst.path("report")), ["failed"])
        self.assertEqual(stat.S_IMODE(os.stat(archive).st_mode), 0o600)
        with tarfile.open(archive) as tar:
            self.assertEqual(sorted(tar.getnames()), ["index.htm", "log.txt"])
            page = tar.extractfile("index.htm").read()
            log = log_text(tar.extractfile("log.txt").read())
        self.assertIn("Fast, simple web mail.", page.decode("utf-16"))
        self.assertIn("An expected link or button was not found", log)
        self.assertNotIn(USERS["bob"], log)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
