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


def mpop_run(folder, port, login, password, tag):
    """mpop fetches (and keeps) the whole mailbox; (seconds, mails delivered)."""
    maildir = os.path.join(folder, "maildir-" + tag)
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(maildir, sub))
    rc = os.path.join(folder, "mpoprc-" + tag)
    flow.private_file(rc, "account default\nhost 127.0.0.1\nport %d\nuser %s\npassword %s\n"
                      "auth user\ntls off\nkeep on\ntimeout %d\ndelivery maildir %s\n"
                      "uidls_file %s\n" % (port, login, password, CLIENT_TIMEOUT, maildir,
                                           os.path.join(folder, "uidls-" + tag)))
    start = time.perf_counter()
    got = subprocess.run(["mpop", "-C", rc, "-q"], capture_output=True, timeout=CLIENT_TIMEOUT)
    seconds = time.perf_counter() - start
    if got.returncode != 0:
        sys.exit("mpop failed (%d): %r" % (got.returncode, got.stdout + got.stderr))
    return seconds, len(os.listdir(os.path.join(maildir, "new")))


def curl_config(origin, pages, folder):
    """A curl config file: one transfer per page (answer NNN.out, headers NNN.head),
    cookies kept in one engine, request bodies from private files (never on the
    command line)."""
    lines = []
    for i, page in enumerate(pages):
        if i:
            lines.append("next")
        lines.append('url = "%s%s"' % (origin, page["path"]))
        lines.append('cookie = ""')
        lines.append('output = "%s"' % os.path.join(folder, "%03d.out" % i))
        lines.append('write-out = "%{http_code} %{size_download} %{num_connects}\\n"')
        lines.append('dump-header = "%s"' % os.path.join(folder, "%03d.head" % i))
        # The browser's headers as the site recorded them, where it did.
        for header in ("referer", "agent"):
            if page.get(header, "-") not in ("", "-"):
                lines.append('%s = "%s"' % ("user-agent" if header == "agent" else header,
                                            page[header].replace('"', '\\"')))
        if page["method"] == "POST":
            body = os.path.join(folder, "%03d.data" % i)
            flow.private_file(body, page["body"])
            lines.append('data-binary = "@%s"' % body)
        elif page["method"] != "GET":
            lines.append('request = "%s"' % page["method"])
    path = os.path.join(folder, "curl.config")
    flow.private_file(path, "\n".join(lines) + "\n")
    return path


def answer_matches(page, status, size, path):
    """Whether curl's answer is the page mq got: its status, and its SHA-256 when the
    site recorded one, else its length within page["slack"] bytes. A redirect is one whatever its code (a site may
    answer HTTP/1.0 with 302 and HTTP/1.1 with 303); its target is the next page."""
    if status // 100 == 3 and page["status"] // 100 == 3:
        return True
    if status != page["status"]:
        return False
    if "sha256" not in page:
        return abs(size - page["length"]) <= page.get("slack", 0)
    data = b""
    if os.path.exists(path):
        with open(path, "rb") as f:
            data = f.read()
    return hashlib.sha256(data).hexdigest() == page["sha256"]


def curl_run(origin, pages, folder):
    """One curl process over every page; (seconds, connections opened). Exits unless
    every answer is the one mq got."""
    os.mkdir(folder)
    config = curl_config(origin, pages, folder)
    start = time.perf_counter()
    got = subprocess.run(["curl", "-sS", "-K", config], capture_output=True,
                         timeout=CLIENT_TIMEOUT)
    seconds = time.perf_counter() - start
    if got.returncode != 0:
        sys.exit("curl failed (%d): %r" % (got.returncode, got.stderr))
    answers = [line.split() for line in got.stdout.decode().splitlines()]
    for i, page in enumerate(pages):
        status, size = (int(answers[i][0]), int(answers[i][1])) if i < len(answers) else (0, 0)
        if not answer_matches(page, status, size, os.path.join(folder, "%03d.out" % i)):
            sys.exit("curl's answer %d (%s %s: %d, %d bytes) is not the one mq got (%d, %s)"
                     % (i, page["method"], page["path"], status, size, page["status"],
                        page.get("length", "-")))
    return seconds, sum(int(a[2]) for a in answers)


def report(run, mq, mails, cpu, curl, pages, connects):
    print("run %d: mq+mpop %.3f s (%d mails; CPU: mq %.3f s, its child programs %.3f s), "
          "curl %.3f s (%d pages, %d connection%s), ratio %.2f"
          % (run, mq, mails, cpu[0], cpu[1], curl, pages, connects,
             "" if connects == 1 else "s", mq / curl))


def summary(mq_times, curl_times, what):
    print("mq+mpop median %.3f s, curl median %.3f s, median ratio %.2f (%d runs, %s)"
          % (statistics.median(mq_times), statistics.median(curl_times),
             statistics.median(a / b for a, b in zip(mq_times, curl_times)), len(mq_times),
             what))
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())


def cpu_between(pid, before):
    after = cpu_seconds(pid)
    return after[0] - before[0], after[1] - before[1]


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
    mq_times, curl_times = [], []
    for run in range(args.runs):
        inst = RecordedSite(delete_mail=0, users=users)
        try:
            before = cpu_seconds(inst.mq.pid)
            seconds, mails = mpop_run(inst.folder, inst.port, user + "@demo.localhost",
                                      password, str(run))
            cpu = cpu_between(inst.mq.pid, before)
            if mails != want:
                sys.exit("mpop delivered %d mails, the site holds %d" % (mails, want))
            pages = inst.answered()
            curl_seconds, connects = curl_run("http://127.0.0.1:%d" % inst.site_port, pages,
                                              inst.path("curl-%d" % run))
        finally:
            inst.stop()
        mq_times.append(seconds)
        curl_times.append(curl_seconds)
        report(run + 1, seconds, mails, cpu, curl_seconds, len(pages), connects)
    summary(mq_times, curl_times, "demo site, user " + user)
    return 0


if __name__ == "__main__":
    sys.exit(main())
