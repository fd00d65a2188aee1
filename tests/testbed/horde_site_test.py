#!/usr/bin/env python3
"""The Horde test bed checked from outside, as a browser without JavaScript: the login,
Horde's default preferences (portal start page, the inbox opening on the page of the
oldest unread message, deletion that only flags until "Purge Deleted"), every message
listed, and down stopping what up started. Needs root; skips with exit 77 otherwise."""
import http.cookiejar
import os
import re
import sys
import unittest
import urllib.parse
import urllib.request

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "testbed"))
import horde_testbed as testbed  # noqa: E402

SKIP = 77
STATE = {}
USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; WindowsNT 5.1)"
INBOX = "imp/minimal.php?mailbox=SU5CT1g&page=mailbox"


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class Browser:
    def __init__(self):
        self.jar = http.cookiejar.CookieJar()
        self.opener = urllib.request.build_opener(urllib.request.HTTPCookieProcessor(self.jar),
                                                  NoRedirect())

    def open(self, path, data=None):
        url = path if path.startswith("http") else STATE["base_url"] + path
        request = urllib.request.Request(url, data=data, headers={"User-Agent": USER_AGENT})
        try:
            with self.opener.open(request, timeout=30) as answer:
                return answer.status, answer.headers, answer.read().decode("utf-8", "replace")
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read().decode("utf-8", "replace")

    def login(self, password=None):
        self.open("login.php")
        fields = {"app": "", "login_post": "0", "url": "", "anchor_string": "",
                  "horde_user": STATE["user"], "horde_select_view": "mobile_nojs",
                  "horde_pass": password or STATE["password"], "login_button": "Log in"}
        return self.open("login.php", urllib.parse.urlencode(fields).encode())


def buids(page):
    return [int(b) for b in re.findall(r'name="buid\[\]" value="(\d+)"', page)]


class HordeSiteTest(unittest.TestCase):
    def test_1_login_leads_to_the_portal(self):
        status, headers, _ = Browser().login()
        self.assertEqual(status, 302)
        self.assertEqual(headers["Location"], "/horde/services/portal/")

    def test_2_wrong_password_is_refused(self):
        status, _, body = Browser().login("not-" + STATE["password"])
        self.assertEqual(status, 200)
        self.assertIn("Login failed", body)

    def test_3_inbox_opens_on_its_last_page_and_lists_every_message(self):
        browser = Browser()
        browser.login()
        _, _, first = browser.open(INBOX)
        self.assertIn("- 3 of 3", first)       # the page of the oldest unread message
        self.assertNotIn("<th>Date</th>", first)
        seen = []
        for page in (1, 2, 3):
            _, _, body = browser.open(INBOX + "&p=%d" % page)
            seen += buids(body)
        self.assertEqual(sorted(seen), list(range(1, testbed.DEFAULT_COUNT + 1)))

    def test_4_deletion_flags_until_purged(self):
        browser = Browser()
        browser.login()
        _, _, body = browser.open(INBOX + "&p=3")
        token = re.search(r'name="t" value="([^"]+)"', body).group(1)
        action = re.search(r'<form action="([^"]+)" method="post">', body).group(1)
        data = urllib.parse.urlencode({"t": token, "buid[]": "1", "checkbox": "d"}).encode()
        browser.open("http://127.0.0.1:%d%s" % (STATE["port"], action.replace("&amp;", "&")),
                     data)
        _, _, body = browser.open(INBOX + "&p=3")
        self.assertIn(1, buids(body))          # still listed, flagged
        # The status cell holds the flags' letters: D (deleted) beside U (unseen).
        self.assertRegex(body, r'value="1" />\s*</td>\s*<td>[dJU!]*D[dJU!]*</td>')
        browser.open(INBOX + "&p=3&a=e")       # Purge Deleted
        _, _, body = browser.open(INBOX + "&p=3")
        self.assertNotIn(1, buids(body))


def main():
    return testbed.run_on_test_bed(STATE, lambda: unittest.main(
        argv=[sys.argv[0], "-v"], exit=False).result.wasSuccessful(), SKIP)


if __name__ == "__main__":
    sys.exit(main())
