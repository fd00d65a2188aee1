"""Brings the sqwebmail test bed up, checks it from the outside as a browser without
JavaScript would (login, folder and list pages, message pages, downloads, a delete,
logout) and brings it down. Skips (exit 77) when the machine cannot run it."""
import hashlib
import html
import html.parser
import http.client
import json
import os
import pwd
import re
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "testbed"))
import sqwebmail_testbed as testbed  # noqa: E402

PGF = os.path.join(os.environ.get("DIST", ""), "exe", "pgf")
SKIP = 77
STATE = {}


class Forms(html.parser.HTMLParser):
    """The inputs of every named form, as a browser without JavaScript would post them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.forms, self.current = {}, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "form":
            self.current = self.forms.setdefault(a.get("name", ""), {"action": a.get("action"),
                                                                     "inputs": []})
        elif tag == "input" and self.current is not None:
            self.current["inputs"].append(a)

    def handle_endtag(self, tag):
        if tag == "form":
            self.current = None


def cell_text(fragment):
    return html.unescape(re.sub(r"<[^>]+>", "", fragment)).replace("\xa0", " ")


def unfold(value):
    """The site keeps header folds: a fold before a blank is a blank, a bare one joins."""
    return value.replace("\n ", " ").replace("\n", "")


class Site:
    def __init__(self, state):
        self.port, self.base = state["port"], state["base_url"]

    def request(self, method, url, fields=None):
        parts = urllib.parse.urlsplit(url)
        self.assert_loopback(parts)
        body = urllib.parse.urlencode(fields) if fields is not None else None
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body else {}
        conn = http.client.HTTPConnection(testbed.LOOPBACK, self.port, timeout=60)
        try:
            conn.request(method, parts.path + ("?" + parts.query if parts.query else ""),
                         body=body, headers=headers)
            answer = conn.getresponse()
            return answer.status, answer.headers, answer.read()
        finally:
            conn.close()

    def assert_loopback(self, parts):
        if parts.hostname != testbed.LOOPBACK or parts.port != self.port:
            raise AssertionError("page points away from the test bed: %s" % parts.geturl())

    def get(self, url):
        return self.request("GET", url)

    def login(self, user, password):
        return self.request("POST", self.base, {"username": user, "password": password,
                                                "do.login": "Login", "timezonelist": "",
                                                "sameip": "on"})


class SqwebmailSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.state = STATE
        cls.site = Site(STATE)
        with open(STATE["manifest"], encoding="utf-8") as f:
            cls.manifest = json.load(f)
        cls.mails = {m["file"]: m for m in cls.manifest["messages"]}

    def session(self):
        status, headers, _ = self.site.login(self.state["user"], self.state["password"])
        self.assertEqual(status, 303)
        location = headers["Location"]
        self.assertIn("/login/%s/" % self.state["user"], location)
        return location.split("?", 1)[0]

    def list_page(self, session, pos):
        status, _, body = self.site.get("%s?folder=INBOX&form=folder&pos=%d" % (session, pos))
        self.assertEqual(status, 200)
        return body.decode("utf-8")

    def listed(self, session):
        """Maildir base name -> list position, over every list page."""
        self.site.get(session + "?folder=INBOX&form=folders")   # picks up new mail
        files, pos = {}, 0
        while True:
            page = self.list_page(session, pos)
            shown = re.search(r"Shown: (\d+)&nbsp;-&nbsp;(\d+) of (\d+)", page)
            self.assertIsNotNone(shown)
            first, last, total = map(int, shown.groups())
            names = re.findall(r'name="MOVEFILE-(\d+)" value="([^"]+)"', page)
            self.assertEqual(len(names), last - first + 1)
            for i, name in names:
                files[html.unescape(name).split(":", 1)[0]] = int(i)
            if last >= total:
                return files, total
            pos = last

    def message_page(self, session, pos):
        status, _, body = self.site.get("%s?folder=INBOX&form=readmsg&pos=%d" % (session, pos))
        self.assertEqual(status, 200)
        page = body.decode("utf-8")
        fields = {}
        for label, value in re.findall(
                r'class="message-rfc822-header-name">(.*?)</th><td>(.*?)</td></tr>', page, re.S):
            fields[cell_text(label).strip().rstrip(":")] = cell_text(value)
        return page, fields

    def test_1_entry_and_login_form(self):
        status, headers, _ = self.site.get(self.site.base)
        self.assertEqual((status, headers["Location"]), (303, self.site.base + "?index=1"))
        status, _, body = self.site.get(self.site.base + "?noframes=1")
        forms = Forms()
        forms.feed(body.decode("utf-8"))
        names = {i.get("name") for i in forms.forms["logon"]["inputs"]}
        self.assertLessEqual({"username", "password", "do.login"}, names)

    def test_2_wrong_password_is_refused(self):
        status, _, body = self.site.login(self.state["user"], "not-" + self.state["password"])
        self.assertEqual(status, 200)
        self.assertIn(b"<title>Sqwebmail. Invalid Login.</title>", body)
        self.session()   # the account is not locked

    def test_3_list_pages_hold_every_delivered_message(self):
        files, total = self.listed(self.session())
        self.assertEqual(total, len(self.manifest["messages"]))
        self.assertEqual(set(files), set(self.mails))
        self.assertGreaterEqual(total, 3 * self.manifest["list_page_rows"])

    def test_4_message_pages_match_the_manifest(self):
        session = self.session()
        files, _ = self.listed(session)
        for name, mail in self.mails.items():
            if mail["kind"] == "filler":
                continue
            with self.subTest(kind=mail["kind"]):
                page, fields = self.message_page(session, files[name])
                self.assertEqual(unfold(fields.get("Subject", "")), mail["subject"])
                self.assertIn(mail["from"]["addr"], fields["From"])
                for person in mail["to"] + mail["cc"]:
                    self.assertIn(person["addr"], fields.get("To", "") + fields.get("Cc", ""))
                when = time.gmtime(mail["unix_time"])
                self.assertEqual(fields["Date"], time.strftime("%d %b %Y, %I:%M:%S %p", when))
                body = re.search(r'<pre class="message-text-plain">(.*?)</pre>', page, re.S)
                if mail["text"] and not mail["html"] and body:
                    # The site breaks long lines; it only ever adds line ends.
                    self.assertEqual(cell_text(body.group(1)).replace("\n", ""),
                                     mail["text"].replace("\xa0", " ").replace("\n", ""))

    def test_5_downloads_give_the_delivered_bytes(self):
        session = self.session()
        files, _ = self.listed(session)
        for name, mail in self.mails.items():
            status, _, body = self.site.get(
                "%s?folder=INBOX&pos=%d&form=fetch&download=1" % (session, files[name]))
            self.assertEqual(status, 200)
            with open(mail["original"], "rb") as f:
                self.assertEqual(body, f.read(), mail["kind"])
            self.assertEqual(hashlib.sha256(body).hexdigest(), mail["sha256"])
        mail = next(m for m in self.mails.values() if m["kind"] == "non_ascii_filename")
        page, _ = self.message_page(session, files[mail["file"]])
        link = re.search(r'href="([^"]*mimeid=[^"]*download=1)"', page)
        status, headers, body = self.site.get(html.unescape(link.group(1)))
        disposition = headers["Content-Disposition"].encode("latin-1").decode("utf-8")
        wanted = mail["attachments"][0]
        self.assertIn('filename="%s"' % wanted["filename"], disposition)
        self.assertEqual(hashlib.sha256(body).hexdigest(), wanted["sha256"])

    def test_6_delete_removes_exactly_the_ticked_message(self):
        session = self.session()
        files, total = self.listed(session)
        victim = next(m for m in self.mails.values() if m["kind"] == "plain")
        pos = files[victim["file"]]
        page = self.list_page(session, pos // 10 * 10)
        forms = Forms()
        forms.feed(page)
        form = forms.forms["delete"]
        fields = [(i["name"], i.get("value", "")) for i in form["inputs"]
                  if i.get("type") == "hidden"]
        index = next(v for k, v in fields if k.startswith("MOVEFILE-")
                     and v.startswith(victim["file"] + ":"))
        box = next(k for k, v in fields if v == index).replace("MOVEFILE-", "MOVE-")
        fields += [(box, "on"), ("cmddel", "Delete")]
        status, _, _ = self.site.request("POST", html.unescape(form["action"]), fields)
        self.assertEqual(status, 303)
        maildir = self.state["maildir"]
        flagged = [n for n in os.listdir(os.path.join(maildir, "cur")) if "T" in n.split(":2,")[-1]]
        self.assertEqual([n.split(":", 1)[0] for n in flagged], [victim["file"]])
        after, after_total = self.listed(session)    # the Folders page expunges it
        inbox = {n.split(":", 1)[0] for d in ("cur", "new")
                 for n in os.listdir(os.path.join(maildir, d))}
        self.assertEqual(inbox, set(self.mails) - {victim["file"]})
        self.assertEqual(len(os.listdir(os.path.join(maildir, ".Trash", "cur"))), 1)
        self.assertEqual(after_total, total - 1)
        self.assertNotIn(victim["file"], after)

    @unittest.skipUnless(os.access(PGF, os.X_OK), "pgf is not built")
    def test_7_pgf_follows_the_login_answer(self):
        with tempfile.TemporaryDirectory() as tmp:
            header, data, out = (os.path.join(tmp, n) for n in ("header", "data", "result"))
            with open(header, "wb") as f:
                f.write(b"Content-Type: application/x-www-form-urlencoded\r\n")
            with open(data, "w") as f:
                f.write(urllib.parse.urlencode({"username": self.state["user"],
                                                "password": self.state["password"],
                                                "do.login": "Login", "sameip": "on"}))
            run = subprocess.run([PGF, "--url=" + self.site.base, "--method=POST",
                                  "--header=" + header, "--data=" + data, "--out=" + out],
                                 capture_output=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(out, "rb") as f:
                result = f.read()
        # The 303 was followed with a GET to the logged-in frameset.
        self.assertIn(b"form=folders", result)

    def test_8_logout_ends_the_session(self):
        session = self.session()
        status, headers, _ = self.site.get(session + "?folder=INBOX&form=logout")
        self.assertEqual((status, headers["Location"]), (303, self.site.base))
        status, _, body = self.site.get(session + "?folder=INBOX&form=folders")
        self.assertIn(b"<title>Sqwebmail. Expired Login.</title>", body)


def main():
    directory = tempfile.mkdtemp(prefix="brisomel-sqwebmail-")
    try:
        STATE.update(testbed.up(directory))
    except testbed.Unavailable as e:
        print("SKIP: the sqwebmail test bed cannot run here: %s" % e)
        if os.path.isdir(directory) and not os.listdir(directory):
            os.rmdir(directory)
        return SKIP
    try:
        result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    finally:
        testbed.down(directory)
    # Only what this test bed started is looked at: the machine may run its own.
    gone = not testbed.own_daemons_alive(STATE) and not os.path.exists(directory)
    try:
        gone = gone and pwd.getpwnam(STATE["user"]).pw_gecos != testbed.USER_MARK
    except KeyError:
        pass
    if not gone:
        print("FAIL: down left the test bed running or its user or folder behind")
        return 1
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
