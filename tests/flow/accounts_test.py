"""Accounts never mix: several users of the demo site through one mq at once and in
turn, each getting exactly its own mail, with unique ids that stay put across sessions.
Usage: accounts_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import email
import email.policy
import os
import poplib
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as clients  # noqa: E402  (the installation of the demo site and mq)
from mq_clients_test import Installation, decoded, demo_data  # noqa: E402

POP3_TIMEOUT = 120


def pop3_session(port, user, password, delete=()):
    """Logs in, fetches every mail and its unique id, deletes the given numbers, quits.
    Returns [(uid, message)] in list order."""
    box = poplib.POP3("127.0.0.1", port, timeout=POP3_TIMEOUT)
    try:
        box.user(user + "@demo.localhost")
        box.pass_(password)
        count, _ = box.stat()
        uids = {int(n): uid for n, uid in (line.decode().split() for line in box.uidl()[1])}
        mails = []
        for n in range(1, count + 1):
            lines = box.retr(n)[1]
            mails.append((uids[n], email.message_from_bytes(b"\r\n".join(lines) + b"\r\n",
                                                            policy=email.policy.default)))
        for n in delete:
            box.dele(n)
        box.quit()
        return mails
    finally:
        box.close()


def subjects(mails):
    return sorted(decoded(m["Subject"]) for _, m in mails)


def body_text(message):
    part = message.get_body(preferencelist=("plain",))
    return part.get_content() if part else ""


class Accounts(unittest.TestCase):
    def expect_own_mail(self, user, mails):
        self.assertEqual(subjects(mails), sorted(m["subject"] for m in demo_data.mailbox(user)),
                         user)
        for _, m in mails:
            self.assertIn(f"(for {user} only)", body_text(m), user)

    def test_ten_users_at_once_each_get_their_own_mail(self):
        users = [(f"user{n}", f"pw-{n}") for n in range(10)]
        inst = Installation(delete_mail=0, users=users)
        self.addCleanup(inst.stop)
        results, errors = {}, {}

        def one(user, password):
            try:
                results[user] = pop3_session(inst.port, user, password)
            except Exception as e:  # noqa: BLE001  (reported below, per user)
                errors[user] = repr(e)

        threads = [threading.Thread(target=one, args=u) for u in users]
        for t in threads:
            t.start()
        for t in threads:
            t.join(POP3_TIMEOUT + 30)
        self.assertEqual(errors, {})
        for user, _ in users:
            self.expect_own_mail(user, results[user])

    def test_two_users_in_turn_within_the_cache_lifetime(self):
        users = [("ann", "pw-ann"), ("ben", "pw-ben")]
        inst = Installation(delete_mail=0, users=users)
        self.addCleanup(inst.stop)
        first = {}
        for _ in range(2):
            for user, password in users:
                mails = pop3_session(inst.port, user, password)
                self.expect_own_mail(user, mails)
                ids = [uid for uid, _ in mails]
                self.assertEqual(ids, first.setdefault(user, ids), user)

    def test_a_login_while_another_account_is_logged_in(self):
        users = [("ann", "pw-ann"), ("ben", "pw-ben")]
        inst = Installation(delete_mail=0, users=users)
        self.addCleanup(inst.stop)
        open_box = poplib.POP3("127.0.0.1", inst.port, timeout=POP3_TIMEOUT)
        self.addCleanup(open_box.close)
        open_box.user("ann@demo.localhost")
        open_box.pass_("pw-ann")
        self.assertEqual(open_box.stat()[0], 3)
        self.expect_own_mail("ben", pop3_session(inst.port, "ben", "pw-ben"))
        subject = email.message_from_bytes(b"\r\n".join(open_box.retr(1)[1]))["Subject"]
        self.assertIn("[ann]", decoded(subject))
        open_box.quit()

    def test_equal_rows_are_distinct_mails_with_stable_ids(self):
        inst = Installation(delete_mail=0, users=[("same1", "pw")])
        self.addCleanup(inst.stop)
        first = pop3_session(inst.port, "same1", "pw")
        self.assertEqual(len(first), 4)
        bodies = sorted(body_text(m) for _, m in first)
        self.assertEqual(len(set(bodies)), 4, bodies)
        ids = [uid for uid, _ in first]
        self.assertEqual(len(set(ids)), 4, ids)
        again = pop3_session(inst.port, "same1", "pw")
        self.assertEqual([uid for uid, _ in again], ids)


if __name__ == "__main__":
    clients.PROGRAM = sys.argv.pop(1)
    unittest.main()
