"""A mail is delivered whole or not at all: every attachment of a message page once,
with its content; a message whose attachment cannot be fetched is refused by RETR, is
fetched again from the site by the next session and is never deleted on the site.
Usage: whole_mail_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import email
import email.policy
import hashlib
import os
import poplib
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as clients  # noqa: E402  (the installation of the demo site and mq)
from accounts_test import POP3_TIMEOUT, pop3_session  # noqa: E402
from mq_clients_test import Installation, decoded, demo_data  # noqa: E402

MAX_PEAK_KB = 48 * 1024   # mq's resident peak with a 20 MiB attachment (the mail: 27 MiB)


def attachments_of(message):
    return [(part.get_filename(), part.get_content())
            for part in message.iter_attachments()]


def open_box(inst, user, password):
    box = poplib.POP3("127.0.0.1", inst.port, timeout=POP3_TIMEOUT)
    box.user(user + "@demo.localhost")
    box.pass_(password)
    return box


def try_each(box):
    """RETR of every message: {number: lines, or None for an -ERR answer}."""
    count, _ = box.stat()
    got = {}
    for n in range(1, count + 1):
        try:
            got[n] = box.retr(n)[1]
        except poplib.error_proto as e:
            if not str(e).startswith("b'-ERR"):
                raise
            got[n] = None
    return got


def subject_of(lines):
    for line in lines:
        if line.lower().startswith(b"subject:"):
            return decoded(line[8:].decode().strip())
    return None


class WholeMail(unittest.TestCase):
    def test_an_attachment_linked_twice_is_one_part(self):
        user = "parts1"
        inst = Installation(delete_mail=0, users=[(user, "pw-parts")])
        self.addCleanup(inst.stop)
        want = next(m for m in demo_data.mailbox(user) if m["attachments"])
        mails = [m for _, m in pop3_session(inst.port, user, "pw-parts")]
        self.assertEqual(len(mails), len(demo_data.mailbox(user)))
        mail = next(m for m in mails if decoded(m["Subject"]) == want["subject"])
        got = sorted((name, bytes(content)) for name, content in attachments_of(mail))
        self.assertEqual(got, sorted((a["name"], a["data"]) for a in want["attachments"]))
        # Each file was downloaded once.
        ids = [f"id={want['id']}&part={k}" for k in range(len(want["attachments"]))]
        downloads = [line for line in inst.records("GET /attachment")]
        for part in ids:
            self.assertEqual(sum(line.rstrip().endswith(part) for line in downloads), 1, part)

    def test_a_failed_attachment_fails_the_mail_and_keeps_it(self):
        user = "broken1"
        inst = Installation(delete_mail=1, users=[(user, "pw-broken")])
        self.addCleanup(inst.stop)
        box = demo_data.mailbox(user)
        broken = next(m for m in box if m["attachments"])
        good = next(m for m in box if not m["attachments"])

        session = open_box(inst, user, "pw-broken")
        got = try_each(session)
        self.assertEqual(len(got), 2)
        refused = [n for n, lines in got.items() if lines is None]
        served = [n for n, lines in got.items() if lines is not None]
        self.assertEqual(len(refused), 1, got)
        self.assertEqual(subject_of(got[served[0]]), good["subject"])
        # The log says which attachment failed.
        self.assertRegex(inst.log(user), r"ERR - The attachment .*attachment\?id=%s&part=0"
                         % broken["id"])
        for n in got:
            session.dele(n)
        session.quit()
        session.close()
        # The good message is gone on the site; the refused one is still listed and is
        # fetched from the site again, not from what the failed session left behind.
        pages_before = len([r for r in inst.records("GET /message") if broken["id"] in r])
        session = open_box(inst, user, "pw-broken")
        again = try_each(session)
        session.quit()
        session.close()
        self.assertEqual(list(again.values()), [None])
        self.assertEqual(len(inst.records("POST /delete")), 1)
        pages_after = len([r for r in inst.records("GET /message") if broken["id"] in r])
        self.assertEqual(pages_after, pages_before + 1)

    def test_a_20_mib_attachment_arrives_exact_and_memory_stays_bounded(self):
        user, password = "big1", "pw-big"
        inst = Installation(delete_mail=0, users=[(user, password)])
        self.addCleanup(inst.stop)
        mail_path = inst.path("big.eml")
        got = clients.run(["curl", "-sS", "--max-time", "120", "-o", mail_path,
                           "-u", "%s@demo.localhost:%s" % (user, password),
                           "pop3://127.0.0.1:%d/1" % inst.port])
        self.assertEqual(got.returncode, 0, got.stderr)
        with open(mail_path, "rb") as f:
            mail = email.message_from_binary_file(f, policy=email.policy.default)
        parts = attachments_of(mail)
        self.assertEqual([name for name, _ in parts], ["big.bin"])
        self.assertEqual(hashlib.sha256(parts[0][1]).hexdigest(),
                         hashlib.sha256(demo_data.big_attachment()).hexdigest())
        # The mail went through in pieces: mq's peak stays far below the mail's size
        # (it held the mail several times over when it was composed in memory).
        with open("/proc/%d/status" % inst.mq.pid) as f:
            peak_kb = int(next(l for l in f if l.startswith("VmHWM:")).split()[1])
        self.assertLess(peak_kb, MAX_PEAK_KB)


if __name__ == "__main__":
    clients.PROGRAM = sys.argv.pop(1)
    unittest.main()
