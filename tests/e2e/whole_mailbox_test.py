#!/usr/bin/env python3
"""The whole demo mailbox through mq to a real POP3 client (mpop delivering into a
maildir), every mail compared with the demo site's originals: headers, the text body,
the HTML version and every attachment byte for byte with its name.

Usage: whole_mailbox_test.py MQ   (env DIST and SOURCE_DIR as CTest sets them)"""
import email
import email.header
import email.policy
import email.utils
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.environ.get("SOURCE_DIR", ""), "tests", "flow"))
import mq_clients_test as flow  # noqa: E402  (its Installation: demo site + mq, loopback)
import demo_data  # noqa: E402  (put on the path by mq_clients_test)

USER = "alice"
CLIENT_TIMEOUT = 240   # seconds for one mpop run over the whole mailbox
LOCAL_ZONE_PROBE = 1048576   # the instant mq reads its local zone offset at


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value or "")))


def text_lines(text):
    # HTML collapses blanks at line ends; compare lines without them, and no trailing blanks.
    lines = [line.rstrip() for line in text.replace("\r\n", "\n").split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def part_text(part):
    return part.get_payload(decode=True).decode(part.get_content_charset() or "us-ascii")


def zone_without_page_zone():
    # The demo pages show dates without a zone: mq gives them its local offset, or
    # "-0000" (offset unknown) when that is 0. mq runs in this process's environment.
    offset = time.localtime(LOCAL_ZONE_PROBE).tm_gmtoff // 60
    if offset == 0:
        return "-0000"
    return "%s%02d%02d" % ("-" if offset < 0 else "+", abs(offset) // 60, abs(offset) % 60)


def minute_of(date):
    parsed = email.utils.parsedate_tz(date)
    return parsed[:5] if parsed else None


class WholeMailbox(unittest.TestCase):
    ENTRY = "/"                      # the English site, in UTF-8
    ATTACHMENT_LABEL = "Attachment"

    @classmethod
    def setUpClass(cls):
        cls.inst = flow.Installation(delete_mail=0, entry_path=cls.ENTRY)
        try:
            cls.mails = cls.fetch_all(cls.inst)
        except Exception:
            cls.inst.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.inst.stop()

    @staticmethod
    def fetch_all(inst):
        maildir = inst.path("maildir")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(maildir, sub))
        rc = inst.path("mpoprc")
        flow.private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s@demo.localhost\n"
                          "password %s\nauth user\ntls off\ndelivery maildir %s\nuidls_file %s\n"
                          % (inst.port, USER, flow.USERS[USER], maildir, inst.path("uidls")))
        got = subprocess.run(["mpop", "-C", rc, "--keep=on"], capture_output=True,
                             timeout=CLIENT_TIMEOUT)
        if got.returncode != 0:
            raise RuntimeError("mpop failed: %r" % (got.stdout + got.stderr))
        mails = []
        for name in sorted(os.listdir(os.path.join(maildir, "new"))):
            with open(os.path.join(maildir, "new", name), "rb") as f:
                mails.append(f.read())
        return mails

    def originals(self):
        return demo_data.mailbox(USER)

    def matching(self, want):
        # Date and subject together name one demo message.
        for raw in self.mails:
            msg = email.message_from_bytes(raw, policy=email.policy.compat32)
            if (minute_of(msg["Date"]) == minute_of(want["date"])
                    and decoded(msg["Subject"]) == want["subject"]):
                return msg
        return None

    def test_every_message_arrives_once(self):
        self.assertEqual(len(self.mails), len(self.originals()))

    def test_headers_match(self):
        for want in self.originals():
            with self.subTest(message=want["id"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg, "no mail with this date and subject")
                self.assertEqual(msg["Date"].rsplit(" ", 1)[-1], zone_without_page_zone())
                self.assertEqual(decoded(msg["From"]), want["from"])
                self.assertEqual(decoded(msg["To"]), want["to"])
                self.assertEqual(decoded(msg["Cc"]) if msg["Cc"] else "", want["cc"])
                self.assertEqual(msg["MIME-Version"], "1.0")

    def test_text_and_html_bodies_match(self):
        for want in self.originals():
            with self.subTest(message=want["id"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                self.assertEqual(msg.is_multipart(), bool(want["html"] or want["attachments"]))
                texts = [p for p in msg.walk() if p.get_content_type() == "text/plain"]
                htmls = [p for p in msg.walk() if p.get_content_type() == "text/html"]
                self.assertEqual(len(texts), 1)
                self.assertEqual(text_lines(part_text(texts[0])), text_lines(want["body"]))
                if want["html"]:
                    self.assertEqual(len(htmls), 1)
                    self.assertEqual(part_text(htmls[0]), want["html"])
                else:
                    self.assertEqual(htmls, [])

    def test_attachments_match_byte_for_byte(self):
        for want in self.originals():
            with self.subTest(message=want["id"]):
                msg = self.matching(want)
                self.assertIsNotNone(msg)
                got = [(p.get_filename(), p.get_payload(decode=True)) for p in msg.walk()
                       if p.get_content_disposition() == "attachment"]
                self.assertEqual(got, [(a["name"], a["data"]) for a in want["attachments"]])

    def test_each_list_page_and_the_menu_are_fetched_once(self):
        # The menu's "Folders" link is no next-page link: no fetch after the last page.
        fetches = [line.split()[-1] for line in self.inst.log(USER).splitlines()
                   if " GET http" in line]
        lists = [url for url in fetches if "/folder?" in url]
        self.assertEqual(len(lists), len(set(lists)), lists)
        self.assertEqual(len([url for url in fetches if url.endswith("/menu")]), 1, fetches)

    def test_no_attachment_line_is_left_in_the_text(self):
        for raw in self.mails:
            msg = email.message_from_bytes(raw, policy=email.policy.compat32)
            for part in msg.walk():
                if part.get_content_type() == "text/plain":
                    self.assertNotIn(self.ATTACHMENT_LABEL, part_text(part))


class WholeMailboxJapanese(WholeMailbox):
    ENTRY = "/ja/"                   # the same mailbox on the Japanese site, in Shift_JIS
    ATTACHMENT_LABEL = "\u6dfb\u4ed8"


if __name__ == "__main__":
    flow.PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
