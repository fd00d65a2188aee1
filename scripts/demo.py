"""The demo behind scripts/demo: demo site + mq on loopback, the mailbox fetched with curl.

Usage: demo.py DIST DEMO_DIR"""
import email
import email.header
import email.policy
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

USER, PASSWORD = "alice@demo.localhost", "secret-alice"
START_TIMEOUT = 20     # seconds for each program to come up
CLIENT_TIMEOUT = 120   # seconds for one curl call


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return False


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value or "")))


def curl(port, path, *args):
    # The password reaches curl on its command line: acceptable for the demo account only.
    r = subprocess.run(["curl", "-sS", "--max-time", str(CLIENT_TIMEOUT), *args,
                        "-u", "%s:%s" % (USER, PASSWORD), "pop3://127.0.0.1:%d/%s" % (port, path)],
                       capture_output=True, timeout=CLIENT_TIMEOUT + 10)
    if r.returncode != 0:
        raise RuntimeError("curl failed: " + r.stderr.decode(errors="replace").strip())
    return r.stdout


def prepare(folder, dist, site_port, pop3_port):
    for sub in ("exe", "charset", "html"):
        os.symlink(os.path.join(dist, sub), os.path.join(folder, sub))
    for sub in ("def", "def/patch", "log", "report"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    for name in ("dic.ini", "error.ini"):
        shutil.copy(os.path.join(dist, "def", name), os.path.join(folder, "def", name))
    with open(os.path.join(folder, "def", "entry.ini"), "w") as f:
        f.write("[generic]\ndemo.localhost=http://127.0.0.1:%d/\n" % site_port)
    with open(os.path.join(folder, "mq.ini"), "w", newline="") as f:
        f.write("[generic]\r\nPOP3_PORT=%d\r\nDELETE_MAIL=0\r\nLANGUAGE=en\r\n" % pop3_port)


def main():
    dist, demo = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="brisomel-demo-")
    processes = []
    try:
        port_file = os.path.join(folder, "site.port")
        processes.append(subprocess.Popen(
            [sys.executable, os.path.join(demo, "webmail.py"), "--port", "0",
             "--port-file", port_file], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_for(lambda: read(port_file).strip(), START_TIMEOUT):
            raise RuntimeError("the demo site did not start")
        site_port = int(read(port_file))
        pop3_port = free_port()
        prepare(folder, dist, site_port, pop3_port)
        console = os.path.join(folder, "console.txt")
        env = dict(os.environ, TMP=tempfile.mkdtemp(prefix="tmp-", dir=folder))
        with open(console, "w") as out:
            processes.append(subprocess.Popen([os.path.join(dist, "mq")], cwd=folder, env=env,
                                              stdout=out, stderr=subprocess.STDOUT))
        listening = "POP3 server listening on port %d" % pop3_port
        if not wait_for(lambda: listening in read(console), START_TIMEOUT):
            raise RuntimeError("mq did not start:\n" + read(console))
        print("Demo web-mail site on http://127.0.0.1:%d/ (user alice, password %s)"
              % (site_port, PASSWORD))
        print("mq POP3 server on 127.0.0.1:%d; logging in as %s\n" % (pop3_port, USER))

        listing = curl(pop3_port, "").decode().split("\r\n")
        numbers = [line.split()[0] for line in listing if line.strip()]
        print("%-3s %-7s %-26s %-30s %s" % ("#", "bytes", "from", "subject", "parts"))
        for n in numbers:
            raw = curl(pop3_port, n)
            msg = email.message_from_bytes(raw, policy=email.policy.compat32)
            parts = [p.get_content_type() for p in msg.walk() if not p.is_multipart()]
            print("%-3s %-7d %-26.26s %-30.30s %s" % (n, len(raw), decoded(msg["from"]),
                                                     decoded(msg["subject"]), ", ".join(parts)))
        print("\n%d messages arrived. The session log is log/%s.txt in %s while it runs;"
              % (len(numbers), USER, folder))
        print("to read a real service, add it to def/entry.ini and point your mail client at "
              "mq (see README.md).")
        return 0
    except Exception as e:  # a clear line instead of a trace for a newcomer
        print("demo: %s" % e, file=sys.stderr)
        return 1
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
