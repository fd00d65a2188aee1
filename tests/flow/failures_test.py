"""Failures a POP3 user can understand: a web session the site has ended is logged in
anew (never an empty mailbox), and each refused login names its cause in the reply
(RFC 3206 codes) and in the logs. Usage: failures_test.py <mq program>
(DIST and SOURCE_DIR in the environment)"""
import os
import socket
import sys
import tarfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as base  # noqa: E402  (the installation with the demo site)
from mq_clients_test import USERS, Installation, read_text, run  # noqa: E402


class Conversation:
    """One POP3 connection, line by line."""

    def __init__(self, port, host="127.0.0.1", source=None):
        self.sock = socket.create_connection((host, port), timeout=60,
                                             source_address=(source, 0) if source else None)
        self.file = self.sock.makefile("rb")
        self.greeting = self.read()

    def read(self):
        return self.file.readline().decode("latin-1").rstrip("\r\n")

    def ask(self, line):
        self.sock.sendall(line.encode() + b"\r\n")
        return self.read()

    def multi(self, line):
        first = self.ask(line)
        lines = []
        if first.startswith("+OK"):
            while True:
                got = self.read()
                if got == ".":
                    break
                lines.append(got)
        return first, lines

    def login(self, user, password):
        self.ask("USER " + user)
        return self.ask("PASS " + password)

    def close(self):
        self.file.close()
        self.sock.close()


class Failures(unittest.TestCase):
    def setUp(self):
        self.inst = Installation()
        self.addCleanup(self.inst.stop)

    def talk(self):
        c = Conversation(self.inst.port)
        self.addCleanup(c.close)
        return c

    def test_a_web_session_the_site_ended_is_logged_in_again(self):
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "+OK login success")
        self.assertEqual(c.ask("STAT"), "+OK 3 3")
        self.assertEqual(c.ask("QUIT"), "+OK Good bye!!")
        logins = len(self.inst.records("POST /login"))
        self.inst.restart_site()
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "+OK login success")
        self.assertEqual(c.ask("STAT"), "+OK 3 3")   # not "+OK 0 0" from the expired page
        first, lines = c.multi("UIDL")
        self.assertEqual(len(lines), 3)
        self.assertEqual(c.ask("QUIT"), "+OK Good bye!!")
        self.assertEqual(len(self.inst.records("POST /login")), logins + 1)
        log = self.inst.log("bob")
        self.assertIn("The site has ended the saved web session", log)
        self.assertNotIn("ERR", log.split("The site has ended", 1)[1])

    def test_a_list_page_without_labels_is_an_error(self):
        # A fresh login, then the site forgets the session before the list is read:
        # the inbox link shows the "expired" page, which has no list labels.
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "+OK login success")
        self.inst.restart_site()
        reply = c.ask("STAT")
        self.assertEqual(reply, "-ERR [SYS/TEMP] STAT failed")
        self.assertEqual(c.ask("LIST"), "-ERR [SYS/TEMP] LIST failed")   # never "+OK 0" later
        self.assertRegex(self.inst.log("bob"), r"ERR - No message list .* was found on the "
                                               r"page: http://127.0.0.1:\d+/folder")

    def test_wrong_password_names_auth_and_the_sites_message(self):
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", "wrong"), "-ERR [AUTH] login failed")
        log = self.inst.log("bob")
        self.assertIn("ERR - The site refused the user name or password: "
                      "Invalid user name or password.", log)
        self.assertNotIn("inbox was not found", log)

    def test_site_down_names_sys_temp_and_the_reason(self):
        self.inst.stop_site()
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "-ERR [SYS/TEMP] login failed")
        log = self.inst.log("bob")
        self.assertIn("The page could not be fetched: Couldn't connect to server", log)

    def test_unknown_domain_names_sys_perm_and_writes_the_general_log(self):
        c = self.talk()
        self.assertEqual(c.login("bob@nowhere.test", "x"), "-ERR [SYS/PERM] cannot login")
        self.assertFalse(os.path.exists(self.inst.path("log", "bob@nowhere.test.txt")))
        general = read_text(self.inst.path("log", "mq.txt"))
        self.assertRegex(general, r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d - ERR - login of "
                                  r"bob@nowhere.test refused: no service is defined in "
                                  r"def/entry.ini for nowhere.test")
        self.assertNotIn("x\n", general)

    def test_missing_entry_file_names_sys_perm(self):
        os.remove(self.inst.path("def", "entry.ini"))
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", "x"), "-ERR [SYS/PERM] cannot login")
        self.assertIn("the service list cannot be read: def/entry.ini",
                      read_text(self.inst.path("log", "mq.txt")))

    def test_an_unusable_scratch_folder_names_sys_temp(self):
        self.inst.mq.terminate()
        self.inst.mq.wait(timeout=30)
        self.inst._start_mq(open_scratch=True)
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "-ERR [SYS/TEMP] cannot login")
        self.assertIn("login of bob@demo.localhost refused: no account record (is the scratch "
                      "folder usable?)", read_text(self.inst.path("log", "mq.txt")))

    def test_the_same_account_twice_names_in_use(self):
        c = self.talk()
        self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "+OK login success")
        c2 = self.talk()
        self.assertEqual(c2.login("bob@demo.localhost", USERS["bob"]), "-ERR [IN-USE] cannot login")
        self.assertIn("the account is in use by another session",
                      read_text(self.inst.path("log", "mq.txt")))
        self.assertEqual(c.ask("QUIT"), "+OK Good bye!!")


class Logs(unittest.TestCase):
    def test_session_logs_are_utf8_with_the_date_and_five_kept(self):
        inst = Installation()
        self.addCleanup(inst.stop)
        for n in range(7):
            c = Conversation(inst.port)
            self.assertEqual(c.login("bob@demo.localhost", USERS["bob"]), "+OK login success")
            c.ask("NOOP %d" % n)
            self.assertEqual(c.ask("QUIT"), "+OK Good bye!!")
            c.close()
        with open(inst.path("log", "bob@demo.localhost.txt"), "rb") as f:
            raw = f.read()
        self.assertFalse(raw.startswith(b"\xff\xfe"))
        text = raw.decode("utf-8")
        self.assertNotIn("\r", text)
        self.assertRegex(text.splitlines()[0],
                         r"^\d\d:\d\d:\d\d - INF - Session of \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}$")
        self.assertIn(">> NOOP 6", text)
        for n in range(1, 6):
            older = inst.log("bob", "bob@demo.localhost.%d.txt" % n)
            self.assertIn(">> NOOP %d" % (6 - n), older)
        self.assertFalse(os.path.exists(inst.path("log", "bob@demo.localhost.6.txt")))
        names = sorted(os.listdir(inst.path("log")))
        self.assertEqual(len([n for n in names if n.startswith("bob@")]), 6, names)
        grep = run(["grep", "-h", "NOOP", inst.path("log", "bob@demo.localhost.txt"),
                    inst.path("log", "bob@demo.localhost.1.txt")])   # grep reads the logs
        self.assertEqual(grep.stdout.decode().count("NOOP"), 2, grep)

    def test_the_utf16_form_is_kept_on_request_and_reported_as_written(self):
        inst = Installation(debug=1, entry_path="/banner", settings="LOG_ENCODING=UTF-16LE\r\n")
        self.addCleanup(inst.stop)
        c = Conversation(inst.port)
        self.addCleanup(c.close)
        self.assertTrue(c.login("bob@demo.localhost", USERS["bob"]).startswith("-ERR [SYS/TEMP]"))
        # A failed login's lines and report are kept with its domain's.
        with open(inst.path("log", "failed", "demo.localhost.txt"), "rb") as f:
            raw = f.read()
        self.assertTrue(raw.startswith(b"\xff\xfe"))
        self.assertIn("\r\n", raw.decode("utf-16"))
        archive = inst.path("report", "failed", "demo.localhost.tar.gz")
        self.assertTrue(base.wait_for(lambda: os.path.exists(archive), 10))
        with tarfile.open(archive) as tar:
            self.assertEqual(tar.extractfile("log.txt").read(), raw)
        # The console shows in debug mode what the general log gets.
        c2 = Conversation(inst.port)
        self.addCleanup(c2.close)
        self.assertEqual(c2.login("bob@nowhere.test", "x"), "-ERR [SYS/PERM] cannot login")
        self.assertTrue(base.wait_for(lambda: "no service is defined" in read_text(inst.path("console.txt")), 5))


if __name__ == "__main__":
    base.PROGRAM = sys.argv.pop(1)
    unittest.main()
