#!/usr/bin/env python3
"""The whole sqwebmail test bed mailbox through mq to real POP3 clients (fetchmail and
mpop, each delivering into a folder), read back with the email package and compared with
the test bed's manifest; UIDs across sessions, DELE with DELETE_MAIL on and off, and a
wrong password. Needs root (the test bed); skips with exit 77 otherwise.

Usage: sqwebmail_mailbox_test.py MQ   (env DIST and SOURCE_DIR as CTest sets them)"""
import email
import email.generator
import email.header
import email.policy
import email.utils
import datetime
import hashlib
import html.parser
import io
import json
import os
import poplib
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get("SOURCE_DIR", "")
DIST = os.environ.get("DIST", "")
sys.path.insert(0, os.path.join(SOURCE_DIR, "testbed"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "flow"))
import sqwebmail_testbed as testbed  # noqa: E402
import mq_clients_test as flow  # noqa: E402  (its Installation: mq in a folder of its own)

SERVICE = "sqwebmail.localhost"
SKIP = 77
START_TIMEOUT = 60      # seconds for mq to listen (a loaded CI machine)
CLIENT_TIMEOUT = 600    # seconds for one client run over the whole mailbox
LOCAL_ZONE_PROBE = 1048576   # the instant mq reads its local zone offset at
POP_TIMEOUT = 300       # seconds for one POP3 command through mq
STATE = {}
# Checks that fail because of known agent faults, by (check, message kind): each one is
# skipped with its reason, never the other checks.
KNOWN_FAULTS = {}


def entry_line(port):
    """The shipped entry line for the test bed's site, pointed at its real port."""
    with open(os.path.join(DIST, "def", "entry.ini")) as f:
        for line in f:
            if line.startswith(SERVICE + "="):
                return re.sub(r"127\.0\.0\.1:\d+", "127.0.0.1:%d" % port, line.strip())
    raise RuntimeError("no %s line in the shipped entry.ini" % SERVICE)


class Installation(flow.Installation):
    """mq in a fresh installation folder of its own, serving the test bed's site."""

    def __init__(self, delete_mail=0, raw=False, debug=0):
        self.folder = tempfile.mkdtemp(prefix="mq-sqwebmail-")
        try:
            self._prepare(delete_mail, raw, debug)
            self._start_mq()
        except Exception:
            self.stop()
            raise

    def _prepare(self, delete_mail, raw, debug):
        for sub in ("exe", "charset", "html"):
            os.symlink(os.path.join(DIST, sub), self.path(sub))
        for sub in ("def", "def/patch", "log", "report"):
            os.mkdir(self.path(sub))
        for name in ("dic.ini", "error.ini"):
            shutil.copy(os.path.join(DIST, "def", name), self.path("def", name))
        patch = os.path.join(DIST, "def", "patch", SERVICE + ".ini")
        with open(patch) as f, open(self.path("def", "patch", SERVICE + ".ini"), "w") as out:
            # Without RAW_MESSAGE the mails are composed from the message pages.
            out.writelines(line for line in f if raw or not line.startswith("RAW_MESSAGE="))
        with open(self.path("def", "entry.ini"), "w") as f:
            f.write("[generic]\n%s\n" % entry_line(STATE["port"]))
        self.port = flow.free_port()
        with open(self.path("mq.ini"), "w", newline="") as f:
            f.write("[generic]\r\nPOP3_PORT=%d\r\nDELETE_MAIL=%d\r\nDEBUG_MODE=%d\r\n"
                    % (self.port, delete_mail, debug))

    def login(self):
        return "%s@%s" % (STATE["user"], SERVICE)

    def pop(self, password=None):
        """A logged-in POP3 session (poplib), or raises poplib.error_proto."""
        session = poplib.POP3("127.0.0.1", self.port, timeout=POP_TIMEOUT)
        try:
            session.user(self.login())
            session.pass_(password if password is not None else STATE["password"])
        except Exception:
            session.close()
            raise
        return session


def read_folder(folder):
    mails = []
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            mails.append(f.read())
    return mails


def fetch_with_mpop(inst):
    maildir = inst.path("mpop-maildir")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    rc = inst.path("mpoprc")
    flow.private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s\npassword %s\n"
                 "auth user\ntls off\ntimeout %d\ndelivery maildir %s\nuidls_file %s\n"
                 % (inst.port, inst.login(), STATE["password"], POP_TIMEOUT, maildir,
                    inst.path("mpop-uidls")))
    got = subprocess.run(["mpop", "-C", rc, "--keep=on"], capture_output=True,
                         timeout=CLIENT_TIMEOUT)
    if got.returncode != 0:
        raise RuntimeError("mpop failed: %r" % (got.stdout + got.stderr))
    return read_folder(os.path.join(maildir, "new"))


DELIVER = """import os, sys, uuid
data = sys.stdin.buffer.read()
with open(os.path.join(sys.argv[1], uuid.uuid4().hex + ".eml"), "wb") as f:
    f.write(data)
"""


def fetch_with_fetchmail(inst):
    folder = inst.path("fetchmail-folder")
    os.mkdir(folder)
    deliver = inst.path("deliver.py")
    with open(deliver, "w") as f:
        f.write(DELIVER)
    rc = inst.path("fetchmailrc")
    flow.private_file(rc, 'poll 127.0.0.1 service %d protocol pop3 auth password timeout %d\n'
                 '  user "%s" password "%s" keep fetchall sslproto ""\n'
                 '  mda "%s %s %s"\n'
                 % (inst.port, POP_TIMEOUT, inst.login(), STATE["password"],
                    sys.executable, deliver, folder))
    env = dict(os.environ, FETCHMAILHOME=inst.folder, HOME=inst.folder)
    # Its own lock file: as root fetchmail would share /var/run's with every other run.
    got = subprocess.run(["fetchmail", "-f", rc, "--nodetach", "--nosyslog", "-s",
                          "--pidfile", inst.path("fetchmail.pid")],
                         capture_output=True, timeout=CLIENT_TIMEOUT, env=env)
    if got.returncode not in (0, 1):       # 1: no new mail (never expected here)
        raise RuntimeError("fetchmail failed (%d): %r" % (got.returncode, got.stdout + got.stderr))
    return read_folder(folder)


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value or "")))


def people(text):
    return [(decoded(name), addr.lower()) for name, addr in email.utils.getaddresses([text or ""])]


def want_people(entries):
    return [(p["name"] or "", p["addr"].lower()) for p in entries]


def words(text):
    # The site re-wraps long lines, drops blanks at line ends and shows quote marks as
    # indents: compare the words.
    return [w for w in (text or "").split() if w.strip(">")]


class ShownText(html.parser.HTMLParser):
    """The text a page shows of an HTML body: no script, style or head text except the
    title, which the site keeps."""

    def __init__(self):
        super().__init__()
        self.parts, self.hidden = [], 0

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.hidden += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style"):
            self.hidden -= 1

    def handle_data(self, data):
        if not self.hidden:
            self.parts.append(data)


def shown_words(html_text):
    shown = ShownText()
    shown.feed(html_text)
    return words(" ".join(shown.parts))


def body_words(text):
    # In front of each link the site shows its host, as "[www.example.com]".
    return [w for w in words(text) if not re.fullmatch(r"\[[\w.-]+\]", w)]


def parse(raw):
    return email.message_from_bytes(raw, policy=email.policy.compat32)


def minute_of(msg):
    # The site shows dates in its zone, UTC, but without one: mq writes "-0000" (offset
    # unknown) on a machine whose offset is 0, and such a date is read as UTC.
    try:
        when = email.utils.parsedate_to_datetime(msg["Date"])
    except (TypeError, ValueError):
        return None
    if when.tzinfo is None:
        when = when.replace(tzinfo=datetime.timezone.utc)
    return int(when.timestamp()) // 60


def subject_of(msg):
    # Folds in a long subject may come back as any blank: compare the words.
    return " ".join(decoded(msg["Subject"]).split())


def known_fault(test, check, kind):
    reason = KNOWN_FAULTS.get((check, kind))
    if reason:
        test.skipTest(reason)


def manifest():
    with open(STATE["manifest"]) as f:
        return json.load(f)["messages"]


def part_text(part):
    return part.get_payload(decode=True).decode(part.get_content_charset() or "us-ascii",
                                                "replace")


def message_part_bytes(part):
    """A message/rfc822 part's mail as it stands, with the LF line ends it was sent with:
    a mail file's lines end in CR LF, and the part carries the mail unencoded."""
    out = io.BytesIO()
    email.generator.BytesGenerator(out, mangle_from_=False, maxheaderlen=0).flatten(
        part.get_payload(0), linesep="\n")
    return out.getvalue()


def attachment_hash(part):
    if part.get_content_type() == "message/rfc822" and part.is_multipart():
        data = message_part_bytes(part)
    else:
        data = part.get_payload(decode=True) or b""
    if part.get_content_type() in ("message/rfc822", "application/octet-stream") and \
            data.startswith(b"From: "):
        data = data.rstrip(b"\r\n") + b"\n"     # the site's download adds a blank line
    return hashlib.sha256(data).hexdigest()


def maildir_files(flag_trashed=False):
    """The site's INBOX: Maildir base names, without the ones flagged deleted."""
    names = set()
    for sub in ("cur", "new"):
        for name in os.listdir(os.path.join(STATE["maildir"], sub)):
            base, _, flags = name.partition(":2,")
            if flag_trashed or "T" not in flags:
                names.add(base)
    return names


class Mailbox:
    """Checks of one client's delivered mail against the manifest."""
    mails = []

    def matching(self, want):
        for raw in self.mails:
            msg = parse(raw)
            if minute_of(msg) == want["unix_time"] // 60 and \
                    subject_of(msg) == " ".join(want["subject"].split()):
                return msg
        return None

    def test_every_message_arrives_once(self):
        self.assertEqual(len(self.mails), len(manifest()))
        for want in manifest():
            with self.subTest(message=want["index"]):
                found = [raw for raw in self.mails if minute_of(parse(raw)) ==
                         want["unix_time"] // 60 and subject_of(parse(raw)) == " ".join(want["subject"].split())]
                self.assertEqual(len(found), 1)

    def test_headers_match(self):
        for want in manifest():
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg, "no mail with this date and subject")
                known_fault(self, "headers", want["kind"])
                self.assertRegex(msg["Date"], r" [+-][0-9]{4}$")
                if time.localtime(LOCAL_ZONE_PROBE).tm_gmtoff == 0:
                    self.assertTrue(msg["Date"].endswith(" -0000"), msg["Date"])
                self.assertEqual(people(msg["From"]), want_people([want["from"]]))
                self.assertEqual(people(msg["To"]), want_people(want["to"]))
                self.assertEqual(people(msg["Cc"]) if msg["Cc"] else [], want_people(want["cc"]))

    def test_text_bodies_match(self):
        for want in manifest():
            if want["text"] is None and want["html"] is None:
                continue
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                known_fault(self, "text", want["kind"])
                texts = [p for p in msg.walk() if p.get_content_type() == "text/plain"
                         and p.get_content_disposition() != "attachment"]
                self.assertTrue(texts, "no text part")
                # The site shows the HTML version of a message that has one, and only it.
                shown = shown_words(want["html"]) if want["html"] else words(want["text"])
                self.assertEqual(body_words(part_text(texts[0])), shown)

    def test_attachments_match_byte_for_byte(self):
        for want in manifest():
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                got = [(decoded(p.get_filename()), attachment_hash(p)) for p in msg.walk()
                       if p.get_content_disposition() == "attachment"]
                # A forwarded message arrives as a file the site names itself.
                expected = [(a["filename"], a["sha256"]) for a in want["attachments"]]
                got = [(name if want_name is not None else None, digest)
                       for (name, digest), (want_name, _) in zip(got, expected)] + got[len(expected):]
                self.assertEqual(got, expected)


class Clients(Mailbox, unittest.TestCase):
    """Read-only checks: both clients, UIDs and a wrong password, DELETE_MAIL off."""

    @classmethod
    def setUpClass(cls):
        cls.inst = Installation(delete_mail=0)
        try:
            cls.mails = fetch_with_fetchmail(cls.inst)
            if os.environ.get("E2E_DUMP"):
                for i, raw in enumerate(cls.mails):
                    with open(os.path.join(os.environ["E2E_DUMP"], "%03d.eml" % i), "wb") as f:
                        f.write(raw)
            cls.mpop_mails = fetch_with_mpop(cls.inst)
        except Exception:
            cls.inst.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.inst.stop()

    def test_mpop_gets_what_fetchmail_got(self):
        def key(raw):
            msg = parse(raw)
            return (minute_of(msg), decoded(msg["Subject"]), msg.get_payload(decode=False)
                    if not msg.is_multipart() else len(list(msg.walk())))
        self.assertEqual(sorted(map(key, self.mpop_mails)), sorted(map(key, self.mails)))

    def test_uids_are_the_same_across_two_sessions(self):
        uids = []
        for _ in range(2):
            session = self.inst.pop()
            try:
                uids.append([line.split()[1] for line in session.uidl()[1]])
            finally:
                session.quit()
        self.assertEqual(len(uids[0]), len(manifest()))
        self.assertEqual(len(set(uids[0])), len(uids[0]))
        self.assertEqual(uids[0], uids[1])

    def test_wrong_password_fails_and_locks_nothing(self):
        with self.assertRaises(poplib.error_proto) as caught:
            self.inst.pop("not-" + STATE["password"])
        self.assertEqual(caught.exception.args[0], b"-ERR [AUTH] login failed")
        session = self.inst.pop()           # the account is usable at once
        try:
            self.assertEqual(session.stat()[0], len(manifest()))
        finally:
            session.quit()

    def test_zz_dele_with_delete_mail_off_removes_nothing(self):
        before = maildir_files()
        session = self.inst.pop()
        try:
            for number in (1, 2, 3):
                session.dele(number)
        finally:
            session.quit()
        self.assertEqual(maildir_files(), before)


def client_fields_removed(raw):
    """A delivered mail without the fields fetchmail put in front of it."""
    while raw.startswith(b"Received:"):
        end = re.search(rb"\r?\n(?![ \t])", raw)
        raw = raw[end.end():]
    return raw


def line_ends(raw):
    return raw.replace(b"\r\n", b"\n").replace(b"\r", b"\n")


class RawMessages(unittest.TestCase):
    """With RAW_MESSAGE every mail is the delivered original, byte for byte."""

    @classmethod
    def setUpClass(cls):
        cls.inst = Installation(delete_mail=0, raw=True)
        try:
            cls.mails = fetch_with_fetchmail(cls.inst)
        except Exception:
            cls.inst.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.inst.stop()

    def test_every_mail_is_its_original(self):
        got = []
        for raw in self.mails:
            mail = line_ends(client_fields_removed(raw))
            head, sep, body = mail.partition(b"\n\n")
            lines = head.split(b"\n")
            self.assertEqual(len([x for x in lines if x.startswith(b"X-Build-By: ")]), 1)
            got.append(b"\n".join(x for x in lines if not x.startswith(b"X-Build-By: "))
                       + sep + body)
        want = []
        for m in manifest():
            with open(m["original"], "rb") as f:
                want.append(line_ends(f.read()))
        self.assertEqual(sorted(got), sorted(want))


class ZLastDeletion(unittest.TestCase):
    """DELE with DELETE_MAIL on removes exactly the three messages on the site (runs
    last: unittest takes the classes in name order)."""

    def test_dele_of_three_removes_exactly_those(self):
        inst = Installation(delete_mail=1)
        self.addCleanup(inst.stop)
        before = maildir_files()
        by_key = {(m["unix_time"] // 60, " ".join(m["subject"].split())): m["file"] for m in manifest()}
        session = inst.pop()
        victims = set()
        try:
            count = session.stat()[0]
            for number in (1, count // 2, count):
                msg = parse(b"\r\n".join(session.retr(number)[1]))
                victims.add(by_key[(minute_of(msg), subject_of(msg))])
                session.dele(number)
        finally:
            session.quit()
        self.assertEqual(len(victims), 3)
        self.assertEqual(maildir_files(), before - victims)


def main():
    flow.PROGRAM = sys.argv.pop(1)
    flow.START_TIMEOUT = START_TIMEOUT
    directory = tempfile.mkdtemp(prefix="brisomel-sqwebmail-")
    try:
        STATE.update(testbed.up(directory))
    except testbed.Unavailable as e:
        print("SKIP: the sqwebmail test bed cannot run here: %s" % e)
        if os.path.isdir(directory) and not os.listdir(directory):
            os.rmdir(directory)
        return SKIP
    try:
        result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[1:], exit=False).result
    finally:
        testbed.down(directory)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
