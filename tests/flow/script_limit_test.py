"""A site whose login page runs an endless script, against mq with real POP3 clients:
the run ends at SCRIPT_TIMEOUT (set low here), when its client leaves, on SIGUSR1 and
when mq stops; the POP3 slots and the CPU are free again afterwards.
Usage: script_limit_test.py <mq program> (DIST and SOURCE_DIR in the environment)"""
import os
import signal
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import wait_for  # noqa: E402
from mq_site import DOMAIN, MqSite, Pop3, run_threads  # noqa: E402

PROGRAM = None
ENDLESS = ("<html><body><form action=\"/login\" method=\"post\">"
           "<input name=\"user\"><input type=\"password\" name=\"pass\"></form>"
           "<script>var n = 0;\nwhile (true) { n = n + 1; }\n</script></body></html>")
SLOTS = 10
OLD_LIMIT = 5000   # seconds a run could take before SCRIPT_TIMEOUT


def user(i):
    return "user%d@%s" % (i, DOMAIN)


class EndlessScript(unittest.TestCase):
    def start(self, script_timeout):
        self.inst = MqSite(PROGRAM, {"/": ENDLESS}, ["SCRIPT_TIMEOUT=%d" % script_timeout])
        self.addCleanup(self.inst.stop)

    def logs(self):
        """Every session log, failed logins' included, as one text."""
        texts = []
        for folder, _, names in os.walk(self.inst.path("log")):
            rel = os.path.relpath(folder, self.inst.path("log"))
            texts += [self.inst.log(os.path.join(rel, n)) for n in sorted(names)]
        return "\n".join(texts)

    def ended_lines(self):
        return [line for line in self.logs().splitlines() if "| Ended" in line]

    def running(self, count):
        """True once count sessions have fetched the page (its script runs next; the
        test then waits a little)."""
        return self.logs().count("GET " + self.inst.site.url("/")) >= count

    def admitted(self, count=1):
        """count new clients at once are all greeted, not turned away: slots are free."""
        clients = [Pop3(self.inst.port, timeout=10) for _ in range(count)]
        try:
            return all(c.greeting.startswith("+OK") for c in clients)
        finally:
            for c in clients:
                c.close()

    def test_run_ends_at_the_limit_and_the_slots_free_again(self):
        self.start(1)
        answers = [None] * SLOTS

        def login(i):
            client = Pop3(self.inst.port)
            answers[i] = client.login(user(i))
            client.close()
        run_threads(login, SLOTS, 60)
        for i, answer in enumerate(answers):
            self.assertIsNotNone(answer, i)
            reply, seconds = answer
            self.assertTrue(reply.startswith("-ERR"), reply)
            self.assertLess(seconds, 15, "a run of a 1 s limit took %.1f s" % seconds)
        lines = self.ended_lines()
        self.assertEqual(len(lines), SLOTS, lines)
        expected = "Ended after the 1 s limit (SCRIPT_TIMEOUT): inline script 1, line 2, on %s" \
            % self.inst.site.url("/")
        for line in lines:
            self.assertIn(expected, line)
        # Every slot is free again (a session lets go of it just after its last reply):
        # ten new clients are all greeted.
        self.assertTrue(wait_for(lambda: self.admitted(SLOTS), 10))

    def test_clients_that_leave_end_their_runs_and_free_slots_and_cpu(self):
        self.start(OLD_LIMIT)
        clients = []
        for i in range(SLOTS):
            client = Pop3(self.inst.port)
            client.command("USER " + user(i))
            client.send("PASS secret")
            clients.append(client)
        self.assertTrue(wait_for(lambda: self.running(SLOTS), 30), self.logs()[-2000:])
        time.sleep(1)
        left = time.monotonic()
        for client in clients:
            client.close()
        self.assertTrue(wait_for(lambda: len(self.ended_lines()) == SLOTS, 10),
                        self.ended_lines())
        for line in self.ended_lines():
            self.assertIn("Ended because the POP3 client has gone or mq is stopping: "
                          "inline script 1", line)
        self.assertTrue(wait_for(self.admitted, 10))
        self.assertLess(time.monotonic() - left, 10)
        before = self.inst.cpu_seconds()
        time.sleep(1)
        self.assertLess(self.inst.cpu_seconds() - before, 0.5, "mq still computes")

    def login_in_background(self):
        """A client that logs in on a thread; the reply (or "" when mq closes the
        connection) lands in the returned list."""
        result = []

        def login():
            client = Pop3(self.inst.port)
            result.append(client.login(user(0))[0])
            client.close()
        thread = threading.Thread(target=login)
        thread.start()
        self.assertTrue(wait_for(lambda: self.running(1), 30), self.logs()[-2000:])
        time.sleep(1)
        return thread, result

    def test_disconnect_all_ends_the_run(self):
        self.start(OLD_LIMIT)
        thread, result = self.login_in_background()
        os.kill(self.inst.mq.pid, signal.SIGUSR1)
        thread.join(10)
        self.assertFalse(thread.is_alive(), "the client was not disconnected")
        self.assertEqual(result, [""])
        self.assertTrue(wait_for(lambda: len(self.ended_lines()) == 1, 10), self.logs()[-2000:])
        self.assertIn("POP3 client has gone or mq is stopping", self.ended_lines()[0])
        self.assertTrue(wait_for(self.admitted, 10))

    def test_stop_ends_the_run(self):
        self.start(OLD_LIMIT)
        thread, _ = self.login_in_background()
        stopping = time.monotonic()
        self.inst.mq.send_signal(signal.SIGTERM)
        self.inst.mq.wait(20)
        self.assertLess(time.monotonic() - stopping, 10)
        thread.join(10)
        self.assertEqual(len(self.ended_lines()), 1, self.logs()[-2000:])


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
