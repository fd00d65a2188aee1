#!/usr/bin/env python3
"""The whole Horde test bed mailbox (Horde's default preferences) through mq, with the
shipped definition, to fetchmail and mpop, read back and compared with the manifest;
UIDs across two sessions, DELE of two with DELETE_MAIL on, a wrong password. Needs
root (the test bed); skips with exit 77 otherwise.

Usage: horde_mailbox_test.py MQ   (env DIST and SOURCE_DIR as CTest sets them)"""
import os
import sys
import unittest

SOURCE_DIR = os.environ.get("SOURCE_DIR", "")
sys.path.insert(0, os.path.join(SOURCE_DIR, "testbed"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "flow"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e_sqwebmail"))
import horde_testbed as testbed  # noqa: E402
import mq_clients_test as flow  # noqa: E402
import sqwebmail_mailbox_test as e2e  # noqa: E402  (the clients and the manifest checks)

SKIP = 77
e2e.SERVICE = "horde.localhost"
STATE = e2e.STATE


SUBJECT_SHOWN = 50     # the minimal view cuts longer subjects to 47 characters and "..."

# What the site itself does not show, by (check, message kind): skipped with the reason.
e2e.KNOWN_FAULTS.update({
    ("text", "html_only"): "the site shows no part of an HTML-only mail inline",
    ("attachments", "html_only"): "the site offers the HTML part as a download of its own",
    ("attachments", "forwarded_rfc822"): "the site offers the forwarded mail's parts, not the mail",
})


def shown_subject(want):
    """The subject as the message page shows it (the minimal view is lossy there)."""
    subject = " ".join(want["subject"].split())
    if not subject:
        return "[No Subject]"
    return subject if len(subject) <= SUBJECT_SHOWN else subject[:SUBJECT_SHOWN - 3] + "..."


def quote_free(words):
    return [w.lstrip(">") for w in words if w.lstrip(">")]


class Mailbox(e2e.Mailbox):
    def matching(self, want):
        for raw in self.mails:
            msg = e2e.parse(raw)
            if e2e.minute_of(msg) == want["unix_time"] // 60 and \
                    e2e.subject_of(msg) == shown_subject(want):
                return msg
        return None

    def test_every_message_arrives_once(self):
        self.assertEqual(len(self.mails), len(e2e.manifest()))
        for want in e2e.manifest():
            with self.subTest(message=want["index"]):
                found = [raw for raw in self.mails if e2e.minute_of(e2e.parse(raw)) ==
                         want["unix_time"] // 60 and
                         e2e.subject_of(e2e.parse(raw)) == shown_subject(want)]
                self.assertEqual(len(found), 1)

    def test_headers_match(self):
        for want in e2e.manifest():
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg, "no mail with this date and subject")
                # The site shows dates in UTC and says so.
                self.assertTrue(msg["Date"].endswith(" +0000"), msg["Date"])
                self.assertEqual(e2e.people(msg["From"]), e2e.want_people([want["from"]]))
                # The page shows the first of several To addresses; its "Show All" link
                # leads to the whole list.
                self.assertEqual(e2e.people(msg["To"]), e2e.want_people(want["to"]))
                self.assertEqual(e2e.people(msg["Cc"]) if msg["Cc"] else [],
                                 e2e.want_people(want["cc"]))

    def test_text_bodies_match(self):
        for want in e2e.manifest():
            if want["text"] is None and want["html"] is None:
                continue
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                e2e.known_fault(self, "text", want["kind"])
                texts = [p for p in msg.walk() if p.get_content_type() == "text/plain"
                         and p.get_content_disposition() != "attachment"]
                self.assertTrue(texts, "no text part")
                # The site shows the plain alternative; quoted lines keep their marks.
                self.assertEqual(quote_free(e2e.body_words(e2e.part_text(texts[0]))),
                                 quote_free(e2e.words(want["text"])))

    def test_attachments_match_byte_for_byte(self):
        for want in e2e.manifest():
            with self.subTest(message=want["index"], kind=want["kind"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                e2e.known_fault(self, "attachments", want["kind"])
                got = [(e2e.decoded(p.get_filename()), e2e.attachment_hash(p))
                       for p in msg.walk() if p.get_content_disposition() == "attachment"]
                # The site lists attachments in an order of its own.
                self.assertEqual(sorted(got), sorted((a["filename"], a["sha256"])
                                                     for a in want["attachments"]))


class Clients(Mailbox, e2e.Clients):
    """Read-only checks with DELETE_MAIL off (the sqwebmail test's, with the site's
    expectations above): both clients, UIDs across sessions, a wrong password."""


class ZLastDeletion(unittest.TestCase):
    """DELE of two with DELETE_MAIL on: the site expunges exactly those, and the next
    session lists the rest (runs last: unittest takes the classes in name order)."""

    def test_dele_of_two_then_the_rest_is_listed(self):
        inst = e2e.Installation(delete_mail=1)
        self.addCleanup(inst.stop)
        before = e2e.maildir_files(flag_trashed=True)
        by_key = {(m["unix_time"] // 60, " ".join(m["subject"].split())): m["file"]
                  for m in e2e.manifest()}
        session = inst.pop()
        victims = set()
        try:
            count = session.stat()[0]
            uids = dict(line.decode().split() for line in session.uidl()[1])
            victim_uids = set()
            for number in (1, count):
                msg = e2e.parse(b"\r\n".join(session.retr(number)[1]))
                victims.add(by_key[(e2e.minute_of(msg), e2e.subject_of(msg))])
                victim_uids.add(uids[str(number)])
                session.dele(number)
        finally:
            session.quit()
        self.assertEqual(len(victims), 2)
        # Purged on the site: the files are gone, not only flagged.
        self.assertEqual(e2e.maildir_files(flag_trashed=True), before - victims)
        session = inst.pop()
        try:
            rest = [line.decode().split()[1] for line in session.uidl()[1]]
        finally:
            session.quit()
        self.assertEqual(len(rest), len(before) - 2)
        self.assertFalse(victim_uids & set(rest))
        self.assertEqual(set(uids.values()) - victim_uids, set(rest))


def main():
    flow.PROGRAM = sys.argv.pop(1)
    flow.START_TIMEOUT = e2e.START_TIMEOUT
    return testbed.run_on_test_bed(STATE, lambda: unittest.main(
        argv=[sys.argv[0], "-v"] + sys.argv[1:], exit=False).result.wasSuccessful(), SKIP)


if __name__ == "__main__":
    sys.exit(main())
