"""The demo site's second layout (/m/: button login, a list of per-row delete links under
day rows, addresses only in attributes, the subject only as the heading, the body in an
iframe) fetched through mq by real POP3 clients: mpop delivers every mail whole, and a
DELE + QUIT removes exactly the deleted mail on the site.
Usage: page_layouts_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import email.utils
import os
import poplib
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as clients  # noqa: E402  (the installation of the demo site and mq)
from mq_clients_test import Installation, decoded, demo_data, parse, run  # noqa: E402

USER, PASSWORD = "bob", "secret-bob"


def expected():
    """bob's mail as the site shows it, in list order (newest first)."""
    box = sorted(demo_data.mailbox(USER), key=lambda m: m["date"], reverse=True)
    out = []
    for m in box:
        name, _, address = m["from"].partition(" <")
        cc = "team <%s>" % m["cc"] if m["cc"] else None
        day, month, year, clock = m["date"].split()
        hour, minute, second = (int(x) for x in clock.split(":"))
        out.append({"id": m["id"], "from": "%s <%s" % (name, address), "subject": m["subject"],
                    "to": "Alice <%s>" % m["to"], "cc": cc,
                    "date": (int(year), 3, int(day), hour, minute, second),
                    "text": m["body"].split("\n")[0]})
    return out


def html_part(message):
    for part in message.walk():
        if part.get_content_type() == "text/html":
            return part.get_payload(decode=True).decode(part.get_content_charset() or "utf-8")
    return None


class ModernLayout(unittest.TestCase):
    def setUp(self):
        self.inst = Installation(entry_path="/m/")
        self.addCleanup(self.inst.stop)

    def check_mail(self, message, want):
        self.assertEqual(decoded(message["From"]), want["from"])
        self.assertEqual(decoded(message["To"]), want["to"])
        self.assertEqual(message["Cc"] and decoded(message["Cc"]), want["cc"])
        self.assertEqual(decoded(message["Subject"]), want["subject"])
        self.assertEqual(email.utils.parsedate_tz(message["Date"])[:6], want["date"])
        body = html_part(message)
        self.assertIsNotNone(body, message.as_string()[:2000])
        self.assertIn(want["text"].replace("(", "").split(" ")[0], body)
        self.assertNotIn("Log out", body)   # the site's page around the iframe is not the body

    def test_mpop_fetches_every_mail_whole(self):
        rc, maildir = clients.mpop_account(self.inst, USER, PASSWORD)
        got = run(["mpop", "-C", rc, "--keep=on"])
        self.assertEqual(got.returncode, 0, got.stdout + got.stderr)
        mails = []
        for name in os.listdir(os.path.join(maildir, "new")):
            with open(os.path.join(maildir, "new", name), "rb") as f:
                mails.append(parse(f.read()))
        want = {w["subject"]: w for w in expected()}
        self.assertEqual(sorted(decoded(m["Subject"]) for m in mails), sorted(want))
        for m in mails:
            with self.subTest(subject=decoded(m["Subject"])):
                self.check_mail(m, want[decoded(m["Subject"])])
        log = self.inst.log(USER)
        self.assertIn("The subject is the page's heading", log)
        self.assertNotIn(" - ERR - ", log)

    def test_dele_and_quit_remove_exactly_the_deleted_mail(self):
        want = expected()
        box = poplib.POP3("127.0.0.1", self.inst.port, timeout=clients.CLIENT_TIMEOUT)
        box.user(USER + "@demo.localhost")
        box.pass_(PASSWORD)
        self.assertEqual(box.stat()[0], len(want))
        second = parse(b"\r\n".join(box.retr(2)[1]))
        self.assertEqual(decoded(second["Subject"]), want[1]["subject"])
        box.dele(2)
        self.assertEqual(box.quit(), b"+OK Good bye!!")
        deletes = self.inst.records("GET /m/INBOX/")
        self.assertEqual([d.split()[1] for d in deletes], ["/m/INBOX/%s/delete" % want[1]["id"]])
        # A new session sees the site without it, and only without it.
        box = poplib.POP3("127.0.0.1", self.inst.port, timeout=clients.CLIENT_TIMEOUT)
        box.user(USER + "@demo.localhost")
        box.pass_(PASSWORD)
        count = box.stat()[0]
        subjects = [decoded(parse(b"\r\n".join(box.retr(n)[1]))["Subject"])
                    for n in range(1, count + 1)]
        box.quit()
        self.assertEqual(subjects, [want[0]["subject"], want[2]["subject"]])


if __name__ == "__main__":
    clients.PROGRAM = sys.argv.pop(1)
    unittest.main()
