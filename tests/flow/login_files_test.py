"""What POP3 logins leave on disk, with a real POP3 client against mq and a site that
refuses every login: user names that would put control bytes, blanks or folders into
file names are refused; a burst of failed logins under made-up names leaves one bounded
log (and in debug mode one report) per service domain, not a file per name; every file
is the user's alone (0600); no page or cookie jar of theirs stays in the scratch folder.
Usage: login_files_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import os
import stat
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from mq_site import DOMAIN, MqSite, Pop3, run_threads  # noqa: E402

PROGRAM = None
REFUSING = ("<html><body><p>Invalid user name or password.</p>"
            "<form action=\"/login\" method=\"post\"><input name=\"user\">"
            "<input type=\"password\" name=\"pass\"><input type=\"submit\" value=\"Login\">"
            "</form></body></html>")
BURST = 60
PARALLEL = 6
LOG_BOUND = 2 * (1 << 20)   # the domain's log and its previous one


class LoginFiles(unittest.TestCase):
    def setUp(self):
        self.inst = MqSite(PROGRAM, {"/": REFUSING, "/login": REFUSING}, ["DEBUG_MODE=1"])
        self.addCleanup(self.inst.stop)

    def files(self, folder):
        """Every file below folder, as relative path -> mode."""
        found = {}
        top = self.inst.path(folder)
        for root, _, names in os.walk(top):
            for name in names:
                path = os.path.join(root, name)
                found[os.path.relpath(path, top)] = stat.S_IMODE(os.lstat(path).st_mode)
        return found

    def test_names_that_would_name_odd_files_are_refused(self):
        names = ["ctl\x01@" + DOMAIN, "tab\t@" + DOMAIN, "two words@" + DOMAIN,
                 "../up@" + DOMAIN, "back\\slash@" + DOMAIN, "\xe4@" + DOMAIN,
                 "x" * 120 + "@" + DOMAIN]
        client = Pop3(self.inst.port)
        try:
            for name in names:
                self.assertEqual(client.command("USER " + name), "-ERR invalid user", repr(name))
        finally:
            client.close()
        self.assertEqual(self.files("log"), {})
        self.assertEqual(self.files("report"), {})
        self.assertEqual(self.inst.site.requests, [])

    def test_burst_of_failed_logins_leaves_one_private_file_per_domain(self):
        answers = []

        def logins(first):
            for i in range(first, BURST, PARALLEL):
                client = Pop3(self.inst.port)
                # A slot is freed only once the previous session has put its files away;
                # on a busy machine the next connection may come first and is turned away.
                for _ in range(100):
                    if not client.greeting.startswith("-ERR"):
                        break
                    client.close()
                    time.sleep(0.1)
                    client = Pop3(self.inst.port)
                answers.append(client.login("made-up-%d@%s" % (i, DOMAIN), "wrong")[0])
                client.close()
        run_threads(logins, PARALLEL, 120)
        self.assertEqual(len(answers), BURST)
        self.assertTrue(all(a.startswith("-ERR") for a in answers), set(answers))
        logs, reports = self.files("log"), self.files("report")
        self.assertEqual(set(logs) - {"failed/%s.old.txt" % DOMAIN}, {"failed/%s.txt" % DOMAIN})
        # A refused login is understood, so it makes no report; any other goes there.
        self.assertLessEqual(set(reports), {"failed/%s.tar.gz" % DOMAIN})
        for mode in list(logs.values()) + list(reports.values()):
            self.assertEqual(mode, 0o600)
        size = sum(os.path.getsize(self.inst.path("log", name)) for name in logs)
        self.assertLessEqual(size, LOG_BOUND)
        # The lines that say why are there, for every one of the names.
        text = self.inst.log("failed/%s.txt" % DOMAIN)
        for i in range(BURST):
            self.assertIn("Address: made-up-%d@%s" % (i, DOMAIN), text)
        self.assertIn("The site refused the user name or password", text)
        # Nor do they leave pages or cookie jars in the scratch folder.
        self.assertEqual(self.inst.scratch_files(), [])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
