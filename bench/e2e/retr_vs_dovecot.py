#!/usr/bin/env python3
"""RETR of one 20 MiB message: mq's POP3 server (the test build whose agent serves a
folder of mail files, so only the POP3 side is timed) against dovecot's pop3d serving
the same message from a Maildir, with a configuration, base_dir, port and log of its own
on 127.0.0.1 (the machine's dovecot, if any, is never used). The client is the same
Python socket reader for both; both answers must be the same bytes. Interleaved runs;
prints the RETR alone and the whole session (connect, USER, PASS, RETR, QUIT), medians,
the median of the pair ratios and the load average. Not a test; needs root (dovecot
drops to the unprivileged mail user "nobody").

Usage: retr_vs_dovecot.py [--runs N] [--mq PATH]
  (default PATH: $BUILD_DIR/tests/pop3/mq_fake_mailbox)"""
import argparse
import hashlib
import os
import random
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "support"))
from loopback import free_port, wait_for  # noqa: E402

MESSAGE_BYTES = 20 << 20
START_TIMEOUT = 20
MAIL_USER = "nobody"
USER, PASSWORD = "bench@example.test", "bench-secret"


def message():
    """20 MiB of CR LF lines, some starting with a dot, the same on every call."""
    rnd = random.Random(27)
    lines = [b"From: a@example.test", b"To: b@example.test", b"Subject: big", b""]
    size = sum(len(line) + 2 for line in lines)
    while size < MESSAGE_BYTES:
        line = (b"." if rnd.random() < 0.05 else b"") + bytes(
            rnd.choice(b"abcdefghijklmnopqrstuvwxyz0123456789 ") for _ in range(rnd.randint(0, 76)))
        lines.append(line)
        size += len(line) + 2
    return b"\r\n".join(lines) + b"\r\n"


def wait_listening(port, process):
    def up():
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            return process.poll() is not None
    if not wait_for(up, START_TIMEOUT) or process.poll() is not None:
        if process.poll() is None:
            process.kill()
            process.wait()
        raise RuntimeError("server on port %d did not start" % port)


class Server:
    """A server process of this benchmark, ended with it."""
    process = None

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=30)


class Dovecot(Server):
    def __init__(self, folder, mail):
        self.folder = folder
        self.port = free_port()
        home = os.path.join(folder, "home")
        for sub in ("cur", "new", "tmp"):
            os.makedirs(os.path.join(home, "Maildir", sub))
        with open(os.path.join(home, "Maildir", "cur", "1.bench:2,S"), "wb") as f:
            f.write(mail)
        info = subprocess.run(["id", "-u", MAIL_USER], capture_output=True, text=True)
        uid = int(info.stdout)
        gid = int(subprocess.run(["id", "-g", MAIL_USER], capture_output=True, text=True).stdout)
        for root, dirs, files in os.walk(home):
            for name in dirs + files + [""]:
                os.chown(os.path.join(root, name), uid, gid)
        passwd = os.path.join(folder, "passwd")
        with open(passwd, "w") as f:
            f.write("%s:{PLAIN}%s:%d:%d::%s\n" % (USER, PASSWORD, uid, gid, home))
        os.chmod(passwd, 0o644)
        config = os.path.join(folder, "dovecot.conf")
        with open(config, "w") as f:
            f.write("""base_dir = {run}
state_dir = {state}
log_path = {folder}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
mail_location = maildir:~/Maildir
first_valid_uid = {uid}
default_internal_user = dovecot
default_login_user = dovenull
passdb {{
  driver = passwd-file
  args = {passwd}
}}
userdb {{
  driver = passwd-file
  args = {passwd}
}}
service pop3-login {{
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {port}
  }}
}}
service anvil {{
  chroot =
}}
service stats {{
  unix_listener stats-writer {{
    mode = 0666
  }}
}}
""".format(run=os.path.join(folder, "run"), state=os.path.join(folder, "state"),
           folder=folder, uid=uid, passwd=passwd, port=self.port))
        os.makedirs(os.path.join(folder, "run"), mode=0o755)
        os.makedirs(os.path.join(folder, "state"), mode=0o755)
        self.config = config
        self.process = subprocess.Popen(["dovecot", "-F", "-c", config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        wait_listening(self.port, self.process)


class FakeMq(Server):
    def __init__(self, folder, program, mail):
        self.port = free_port()
        box = os.path.join(folder, "box")
        os.makedirs(box)
        with open(os.path.join(box, "1.eml"), "wb") as f:
            f.write(mail)
        with open(os.path.join(folder, "mq.ini"), "w", newline="") as f:
            f.write("[generic]\r\nPOP3_PORT=%d\r\nDELETE_MAIL=0\r\n" % self.port)
        env = dict(os.environ, TMP=tempfile.mkdtemp(prefix="tmp-", dir=folder),
                   BRISOMEL_FAKE_MAILBOX=box)
        self.process = subprocess.Popen([program], cwd=folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        wait_listening(self.port, self.process)



def session(port):
    """(RETR seconds, session seconds, SHA-256 of the RETR answer)."""
    start = time.perf_counter()
    s = socket.create_connection(("127.0.0.1", port), timeout=60)
    f = s.makefile("rb", buffering=1 << 16)

    def ask(line):
        s.sendall(line + b"\r\n")
        reply = f.readline()
        if not reply.startswith(b"+OK"):
            raise RuntimeError("%r answered %r" % (line, reply))
    if not f.readline().startswith(b"+OK"):
        raise RuntimeError("no greeting")
    ask(b"USER " + USER.encode())
    ask(b"PASS " + PASSWORD.encode())
    retr = time.perf_counter()
    ask(b"RETR 1")
    digest = hashlib.sha256()
    tail = b""
    while not tail.endswith(b"\r\n.\r\n"):
        block = f.read1(1 << 16)
        if not block:
            raise RuntimeError("connection closed in the RETR answer")
        digest.update(block)
        tail = (tail + block)[-5:]
    retr = time.perf_counter() - retr
    ask(b"QUIT")
    s.close()
    return retr, time.perf_counter() - start, digest.hexdigest()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--mq", default=os.path.join(os.environ.get("BUILD_DIR", "build"),
                                                 "tests", "pop3", "mq_fake_mailbox"))
    args = ap.parse_args()
    folder = tempfile.mkdtemp(prefix="retr-bench-")
    os.chmod(folder, 0o755)
    mail = message()
    servers = []
    try:
        servers.append(FakeMq(os.path.join(folder, "mq"), os.path.abspath(args.mq), mail))
        servers.append(Dovecot(os.path.join(folder, "dovecot"), mail))
        mq, dovecot = servers
        print("load average before: %.2f %.2f %.2f" % os.getloadavg())
        first = [session(mq.port), session(dovecot.port)]   # warm-up, and the same bytes
        if first[0][2] != first[1][2]:
            sys.exit("mq and dovecot sent different bytes for the same message")
        figures = {"mq": [], "dovecot": []}
        for _ in range(args.runs):
            figures["mq"].append(session(mq.port))
            figures["dovecot"].append(session(dovecot.port))
        for k, what in ((0, "RETR alone"), (1, "whole session")):
            a = [r[k] for r in figures["mq"]]
            b = [r[k] for r in figures["dovecot"]]
            ratio = statistics.median(x / y for x, y in zip(a, b))
            print("%s: mq median %.4f s, dovecot median %.4f s, median ratio %.2f (%d runs)"
                  % (what, statistics.median(a), statistics.median(b), ratio, args.runs))
        print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    finally:
        for server in servers:
            server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
