#!/usr/bin/env python3
"""Peak memory of mq for one mail with a 20 MiB attachment: the demo site's "big" user
through mq (run under /usr/bin/time -f %M) to Python's POP3 client, the attachment
checked by its SHA-256. Prints mq's maximum resident set size in MB. Not a test.

Usage: mail_memory.py [--mq PATH]   (env DIST and SOURCE_DIR; default PATH: $DIST/mq)"""
import argparse
import email
import email.policy
import hashlib
import os
import poplib
import signal
import subprocess
import sys
import tempfile

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("SOURCE_DIR", SOURCE_DIR)
os.environ["DIST"] = os.path.abspath(os.environ.get("DIST", "build/dist"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "flow"))
import mq_clients_test as flow  # noqa: E402  (its Installation: demo site + mq, loopback)
import demo_data  # noqa: E402

USER, PASSWORD = "big1", "secret-big"


class TimedInstallation(flow.Installation):
    """The installation with mq started under /usr/bin/time, which writes its peak."""

    def _start_mq(self):
        # Installation starts [PROGRAM]: for this one start, a script that runs the
        # real mq under time, which writes its peak to peak_file when mq ends.
        self.peak_file = self.path("peak.txt")
        wrapper = self.path("timed-mq")
        real = flow.PROGRAM
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexec /usr/bin/time -f %%M -o %s %s\n" % (self.peak_file, real))
        os.chmod(wrapper, 0o700)
        flow.PROGRAM = wrapper
        try:
            flow.Installation._start_mq(self)
        finally:
            flow.PROGRAM = real

    def peak_kb(self):
        # SIGTERM to mq itself (time's child), so that time reports and ends.
        with open("/proc/%d/task/%d/children" % (self.mq.pid, self.mq.pid)) as f:
            mq_pid = int(f.read().split()[0])
        os.kill(mq_pid, signal.SIGTERM)
        self.mq.wait(timeout=60)
        with open(self.peak_file) as f:
            return int(f.read().split()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--mq", default=os.path.join(os.environ["DIST"], "mq"))
    args = ap.parse_args()
    flow.PROGRAM = os.path.abspath(args.mq)
    inst = TimedInstallation(delete_mail=0, users=[(USER, PASSWORD)])
    try:
        client = poplib.POP3("127.0.0.1", inst.port, timeout=600)
        client.user(USER + "@demo.localhost")
        client.pass_(PASSWORD)
        count, _ = client.stat()
        lines = client.retr(1)[1]
        client.quit()
        mail = email.message_from_bytes(b"\r\n".join(lines) + b"\r\n", policy=email.policy.default)
        parts = [p for p in mail.iter_attachments()]
        got = hashlib.sha256(parts[0].get_content()).hexdigest() if parts else "none"
        want = hashlib.sha256(demo_data.big_attachment()).hexdigest()
        peak = inst.peak_kb()
        print("mails %d, attachment %s, mq peak memory %.1f MB (%d KB)"
              % (count, "exact" if got == want else "WRONG", peak / 1024, peak))
        return 0 if got == want else 1
    finally:
        inst.stop()


if __name__ == "__main__":
    sys.exit(main())
