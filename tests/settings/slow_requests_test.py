"""Ten stalled requests against the settings pages of a running mq (a request line and
nothing more; a body announced and never sent): with SETTINGS_REQUEST_TIMEOUT=3 they are
closed within seconds, and a normal request is answered again."""
import http.client
import os
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mq_instance import MqInstance  # noqa: E402

SLOTS = 10
DEADLINE = 3


class SlowRequests(unittest.TestCase):
    def setUp(self):
        self.mq = MqInstance(["SETTINGS_REQUEST_TIMEOUT=%d" % DEADLINE])
        self.addCleanup(self.mq.remove)
        self.addCleanup(self.mq.stop)

    def connect(self, text):
        s = socket.create_connection(("127.0.0.1", self.mq.port), timeout=20)
        s.sendall(text.encode())
        return s

    def answer(self):
        c = http.client.HTTPConnection("127.0.0.1", self.mq.port, timeout=10)
        try:
            c.request("GET", "/")
            return c.getresponse().status
        except (ConnectionError, http.client.HTTPException):
            return None
        finally:
            c.close()

    def test_stalled_requests_are_closed_and_their_slots_free(self):
        host = "Host: 127.0.0.1:%d\r\n" % self.mq.port
        stalled = [self.connect("GET / HTTP/1.0\r\n") for _ in range(SLOTS // 2)]
        stalled += [self.connect("POST /setvalue HTTP/1.0\r\n" + host +
                                 "Content-Length: 100\r\n\r\n") for _ in range(SLOTS // 2)]
        started = time.monotonic()
        # The system may hold back some of the ten for a second (a short listen queue).
        time.sleep(1.5)
        self.assertIsNone(self.answer(), "the ten stalled requests should hold every slot")
        for s in stalled:
            self.assertEqual(s.recv(4096), b"")   # closed, nothing answered
            s.close()
        self.assertLess(time.monotonic() - started, DEADLINE + 4)
        status = None
        for _ in range(50):
            status = self.answer()
            if status:
                break
            time.sleep(0.1)
        self.assertEqual(status, 200)


if __name__ == "__main__":
    unittest.main()
