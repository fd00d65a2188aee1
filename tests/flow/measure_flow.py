"""Times the session flow through mq against the demo site (not a test): full login and
LIST, quick login and LIST, RETR in a new session, and mpop fetching all of alice's mail.
Usage: DIST=<build>/dist SOURCE_DIR=<repo> python3 tests/flow/measure_flow.py"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mq_clients_test as clients  # noqa: E402

USER = "alice@demo.localhost:" + clients.USERS["alice"]


def timed(argv):
    start = time.time()
    subprocess.run(argv, capture_output=True, timeout=clients.CLIENT_TIMEOUT)
    return time.time() - start


def main():
    clients.PROGRAM = os.path.join(os.environ["DIST"], "mq")
    inst = clients.Installation()
    try:
        url = "pop3://127.0.0.1:%d/" % inst.port
        full = timed(["curl", "-sS", "-u", USER, url])
        quick = timed(["curl", "-sS", "-u", USER, url])
        retr = timed(["curl", "-sS", "-u", USER, url + "1"])
        maildir = inst.path("maildir")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(maildir, sub))
        rc = inst.path("mpoprc")
        clients.private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s\n"
                             "password %s\nauth user\ntls off\ndelivery maildir %s\n"
                             "uidls_file %s\n" % (inst.port, "alice@demo.localhost",
                                                  clients.USERS["alice"], maildir,
                                                  inst.path("uidls")))
        fetch = timed(["mpop", "-C", rc, "--keep=on"])
        count = len(os.listdir(os.path.join(maildir, "new")))
        print("full login + LIST %.2f s; quick login + LIST %.2f s; RETR 1 %.2f s; "
              "mpop %d messages %.2f s" % (full, quick, retr, count, fetch))
    finally:
        inst.stop()


if __name__ == "__main__":
    main()
