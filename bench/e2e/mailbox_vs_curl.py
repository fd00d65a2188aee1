#!/usr/bin/env python3
"""The whole demo mailbox through mq and a real POP3 client (mpop), against one curl
process fetching exactly the pages mq fetched, in the same order, over one kept-alive
connection with its own cookies.

The pages come from the demo site's own request record (every answered request,
redirect targets included, with the status and SHA-256 of each answer), so curl fetches
what the site served, not what mq says it fetched; each curl answer must have the
status and the SHA-256 that mq's answer had. The site (started here, on loopback, in
HTTP/1.1 mode) and mq run in a fresh folder for every pair, so mq's page cache starts
empty; nothing of the machine's own is used. Runs interleave (mq, curl, mq, curl ...);
prints every run, the medians, the median of the pair ratios and the load average.
Not a test.

Usage: mailbox_vs_curl.py [--runs N] [--user NAME] [--mq PATH]
  (env DIST and SOURCE_DIR; default PATH: $DIST/mq, NAME: alice)"""
import argparse
import json
import hashlib
import os
import statistics
import subprocess
import sys
import time

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
os.environ.setdefault("SOURCE_DIR", SOURCE_DIR)
os.environ["DIST"] = os.path.abspath(os.environ.get("DIST", "build/dist"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "flow"))
import mq_clients_test as flow  # noqa: E402  (its Installation: demo site + mq, loopback)
import demo_data  # noqa: E402

CLIENT_TIMEOUT = 300
PASSWORDS = {"alice": "secret-alice", "bob": "secret-bob"}


class RecordedSite(flow.Installation):
    """The installation with the demo site in HTTP/1.1 mode, recording every request."""

    def _start_site(self, users):
        self.requests = self.path("requests.jsonl")
        port_file = self.path("demo.port")
        self.record = self.path("demo.record")
        extra = [a for name, password in users for a in ("--user", "%s:%s" % (name, password))]
        self.site = subprocess.Popen(
            [sys.executable, os.path.join(SOURCE_DIR, "demo", "webmail.py"), "--port", "0",
             "--port-file", port_file, "--requests", self.requests, "--keep-alive"] + extra,
            stdout=subprocess.DEVNULL)
        if not flow.wait_for(lambda: flow.read_text(port_file).strip(), 10):
            raise RuntimeError("the demo site did not start")
        self.site_port = int(flow.read_text(port_file))

    def answered(self):
        with open(self.requests) as f:
            return [json.loads(line) for line in f]


def cpu_seconds(pid):
    """(own, reaped children's) CPU seconds of a process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks, (int(fields[13]) + int(fields[14])) / ticks


def mpop_run(inst, user, password, tag):
    """mpop fetches (and keeps) the whole mailbox; (seconds, mails delivered)."""
    maildir = inst.path("maildir-" + tag)
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    rc = inst.path("mpoprc-" + tag)
    flow.private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s@demo.localhost\n"
                      "password %s\nauth user\ntls off\nkeep on\ndelivery maildir %s\n"
                      "uidls_file %s\n" % (inst.port, user, password, maildir,
                                           inst.path("uidls-" + tag)))
    start = time.perf_counter()
    got = subprocess.run(["mpop", "-C", rc, "-q"], capture_output=True, timeout=CLIENT_TIMEOUT)
    seconds = time.perf_counter() - start
    if got.returncode != 0:
        sys.exit("mpop failed (%d): %r" % (got.returncode, got.stdout + got.stderr))
    return seconds, len(os.listdir(os.path.join(maildir, "new")))


def curl_config(inst, pages, folder):
    """A curl config file: one transfer per page, cookies kept in one engine, request
    bodies from private files (never on the command line)."""
    lines = []
    for i, page in enumerate(pages):
        if i:
            lines.append("next")
        lines.append('url = "http://127.0.0.1:%d%s"' % (inst.site_port, page["path"]))
        lines.append('cookie = ""')
        lines.append('output = "%s"' % os.path.join(folder, "%03d.out" % i))
        lines.append('write-out = "%{http_code} %{num_connects}\\n"')
        if page["method"] == "POST":
            body = os.path.join(folder, "%03d.data" % i)
            flow.private_file(body, page["body"])
            lines.append('data-binary = "@%s"' % body)
        elif page["method"] != "GET":
            lines.append('request = "%s"' % page["method"])
    path = os.path.join(folder, "curl.config")
    flow.private_file(path, "\n".join(lines) + "\n")
    return path


def curl_run(inst, pages, tag):
    """One curl process over every page; (seconds, connections opened). Exits unless
    every answer has the status and content mq's answer had."""
    folder = inst.path("curl-" + tag)
    os.mkdir(folder)
    config = curl_config(inst, pages, folder)
    start = time.perf_counter()
    got = subprocess.run(["curl", "-sS", "-K", config], capture_output=True,
                         timeout=CLIENT_TIMEOUT)
    seconds = time.perf_counter() - start
    if got.returncode != 0:
        sys.exit("curl failed (%d): %r" % (got.returncode, got.stderr))
    answers = got.stdout.decode().split()
    statuses, connects = answers[0::2], answers[1::2]
    for i, page in enumerate(pages):
        with open(os.path.join(folder, "%03d.out" % i), "rb") if os.path.exists(
                os.path.join(folder, "%03d.out" % i)) else open(os.devnull, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if i >= len(statuses) or int(statuses[i]) != page["status"] or digest != page["sha256"]:
            sys.exit("curl's answer %d (%s %s) differs from mq's: status %s" %
                     (i, page["method"], page["path"], statuses[i] if i < len(statuses) else "-"))
    return seconds, sum(int(c) for c in connects)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--user", default="alice")
    ap.add_argument("--mq", default=os.path.join(os.environ["DIST"], "mq"))
    args = ap.parse_args()
    flow.PROGRAM = os.path.abspath(args.mq)
    user = args.user
    password = PASSWORDS.get(user, "pw-" + user)
    users = [] if user in PASSWORDS else [(user, password)]
    want = len(demo_data.mailbox(user))
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    mq_times, curl_times, ratios = [], [], []
    for run in range(args.runs):
        inst = RecordedSite(delete_mail=0, users=users)
        try:
            before = cpu_seconds(inst.mq.pid)
            seconds, mails = mpop_run(inst, user, password, str(run))
            after = cpu_seconds(inst.mq.pid)
            if mails != want:
                sys.exit("mpop delivered %d mails, the site holds %d" % (mails, want))
            pages = inst.answered()
            curl_seconds, connects = curl_run(inst, pages, str(run))
        finally:
            inst.stop()
        mq_times.append(seconds)
        curl_times.append(curl_seconds)
        ratios.append(seconds / curl_seconds)
        print("run %d: mq+mpop %.3f s (%d mails; CPU: mq %.3f s, its child programs %.3f s), "
              "curl %.3f s (%d pages, %d connection%s), ratio %.2f"
              % (run + 1, seconds, mails, after[0] - before[0], after[1] - before[1],
                 curl_seconds, len(pages), connects, "" if connects == 1 else "s", ratios[-1]))
    print("mq+mpop median %.3f s, curl median %.3f s, median ratio %.2f (%d runs, user %s)"
          % (statistics.median(mq_times), statistics.median(curl_times),
             statistics.median(ratios), args.runs, user))
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
