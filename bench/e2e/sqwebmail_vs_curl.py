#!/usr/bin/env python3
"""The whole sqwebmail test-bed mailbox through mq and mpop, against curl fetching the
pages mq fetched, as the test bed's own web server recorded them (its access log:
every request, redirect targets included, with status and length).

sqwebmail puts a per-login session into its URLs, so curl fetches the pages up to and
with its own login in one short curl process (timed with the rest), then every other
page mq fetched, in the same order, rewritten to its own session, in a second one over
one kept-alive connection; each answer must have the status and the length of mq's. Runs interleave;
medians, the median of the pair ratios and the load average are printed. Not a test;
as root, and only as the one user of the test bed:

  flock /tmp/sqwebmail-testbed.lock python3 bench/e2e/sqwebmail_vs_curl.py [--runs N]

It refuses to run when the machine's own sqwebmail or authentication daemon runs: the
test bed would stop the one and use the other."""
import argparse
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import mailbox_vs_curl as bench  # noqa: E402  (sets up the paths; mpop and curl runs)

sys.path.insert(0, os.path.join(bench.SOURCE_DIR, "tests", "e2e_sqwebmail"))
sys.path.insert(0, os.path.join(bench.SOURCE_DIR, "testbed"))
import sqwebmail_mailbox_test as e2e  # noqa: E402  (its Installation of mq for the test bed)
import sqwebmail_testbed as testbed  # noqa: E402

SESSION = re.compile(r"/cgi-bin/sqwebmail/login/[^/?]+/[0-9A-Fa-f]+/\d+")
ACCESS = re.compile(r'"(GET|POST|HEAD) (\S+) HTTP/[\d.]+" (\d{3}) (\d+|-) "([^"]*)" "([^"]*)"')
MARK_TIMEOUT = 60   # seconds for a marker request to reach the access log
# mq's reading marks the messages seen, so the lists curl gets after it differ a little
# (seen: 59 bytes of 13 KB, 300 of 25 KB): lengths must agree within this share, which
# a wrong page (a login form, an error page) does not.
LENGTH_SLACK = 0.02


def mark(state, access_log, name):
    """Asks the site for a marker page and waits until the access log holds it; the log's
    length then. The server writes its log late and in order: what it answered before the
    marker is in the log once the marker is."""
    url = "%s?benchmark=%s" % (state["base_url"], name)
    urllib.request.urlopen(url, timeout=30).read()
    deadline = time.time() + MARK_TIMEOUT
    while time.time() < deadline:
        with open(access_log, "rb") as f:
            text = f.read()
        at = text.rfind(("?benchmark=%s " % name).encode())
        if at >= 0:
            return text.index(b"\n", at) + 1
        time.sleep(0.2)
    sys.exit("the site's access log did not show the marker %s" % name)


def access_lines(path, start, end):
    """The access log's requests between two byte offsets."""
    with open(path, "rb") as f:
        f.seek(start)
        text = f.read(end - start).decode("latin-1")
    lines = text.splitlines()[:-1]   # the last line is the closing marker
    return [{"method": m.group(1), "path": m.group(2), "status": int(m.group(3)),
             "length": 0 if m.group(4) == "-" else int(m.group(4)),
             "referer": m.group(5), "agent": m.group(6),
             "slack": int(LENGTH_SLACK * (0 if m.group(4) == "-" else int(m.group(4))))}
            for m in map(ACCESS.search, lines) if m]


class LoginForm(html.parser.HTMLParser):
    """The login form's fields with their defaults, as a browser would submit them:
    text boxes, checked boxes, each select's chosen (or first) option, the button."""

    def __init__(self):
        super().__init__()
        self.fields, self.select, self.chosen = [], None, None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "input" and a.get("name"):
            kind = (a.get("type") or "text").lower()
            if kind in ("text", "password", "hidden", "submit") or (
                    kind == "checkbox" and "checked" in a):
                self.fields.append([a["name"], a.get("value") or ("on" if kind == "checkbox" else "")])
        elif tag == "select":
            self.select, self.chosen = a.get("name"), None
        elif tag == "option" and self.select:
            if self.chosen is None or "selected" in a:
                self.chosen = a.get("value", "")

    def handle_endtag(self, tag):
        if tag == "select" and self.select:
            self.fields.append([self.select, self.chosen or ""])
            self.select = None


def login_body(state):
    """What mq submits at the login, from the site's own form (fetched here, untimed)."""
    with urllib.request.urlopen(state["base_url"] + "?noframes=1", timeout=30) as answer:
        form = LoginForm()
        form.feed(answer.read().decode("latin-1"))
    values = {"username": state["user"], "password": state["password"]}
    return urllib.parse.urlencode([(n, values.get(n, v)) for n, v in form.fields])


def curl_replay(state, origin, pages, folder):
    """curl over mq's pages: up to the login in one process, then the rest in another,
    rewritten to curl's own session; (seconds, connections)."""
    login = next((i for i, p in enumerate(pages) if p["method"] == "POST"), None)
    if login is None or any(p["method"] == "POST" for p in pages[login + 1:]):
        sys.exit("mq's requests hold no login, or a form after it whose body is not recorded")
    body = login_body(state)
    first = pages[:login] + [dict(pages[login], body=body)]
    seconds, connects = bench.curl_run(origin, first, os.path.join(folder, "login"))
    with open(os.path.join(folder, "login", "%03d.head" % login), "rb") as f:
        m = SESSION.search(f.read().decode("latin-1"))
    if not m:
        sys.exit("curl's login gave no session")
    rest = [dict(p, path=SESSION.sub(m.group(0), p["path"]),
                 referer=SESSION.sub(m.group(0), p["referer"])) for p in pages[login + 1:]]
    more, more_connects = bench.curl_run(origin, rest, os.path.join(folder, "rest"))
    return seconds + more, connects + more_connects


def machine_services():
    """What of the machine's own the test bed would stop or use, or None."""
    if testbed.pid_alive(testbed.PACKAGED_SQWEBMAILD_PID):
        return "the machine's sqwebmail service runs"
    if testbed.pid_alive(testbed.AUTHDAEMON_PID):
        return "an authentication daemon the test bed did not start runs"
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--mq", default=os.path.join(os.environ["DIST"], "mq"))
    args = ap.parse_args()
    busy = machine_services()
    if busy:
        print("not run: %s" % busy)
        return 2
    bench.flow.PROGRAM = os.path.abspath(args.mq)
    bench.flow.START_TIMEOUT = e2e.START_TIMEOUT
    directory = tempfile.mkdtemp(prefix="brisomel-sqwebmail-")
    try:
        e2e.STATE.update(testbed.up(directory))
    except testbed.Unavailable as e:
        print("not run: test bed unavailable: %s" % e)
        return 2
    state = e2e.STATE
    access_log = os.path.join(state["dir"], "lighttpd-access.log")
    origin = "http://127.0.0.1:%d" % state["port"]
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    mq_times, curl_times = [], []
    try:
        for run in range(args.runs):
            inst = e2e.Installation(delete_mail=0, raw=True)
            try:
                start = mark(state, access_log, "start-%d" % run)
                before = bench.cpu_seconds(inst.mq.pid)
                seconds, mails = bench.mpop_run(inst.folder, inst.port, inst.login(),
                                                state["password"], str(run))
                cpu = bench.cpu_between(inst.mq.pid, before)
                pages = access_lines(access_log, start,
                                     mark(state, access_log, "end-%d" % run))
                folder = inst.path("curl-%d" % run)
                os.mkdir(folder)
                curl_seconds, connects = curl_replay(state, origin, pages, folder)
            finally:
                inst.stop()
            mq_times.append(seconds)
            curl_times.append(curl_seconds)
            bench.report(run + 1, seconds, mails, cpu, curl_seconds, len(pages), connects)
        bench.summary(mq_times, curl_times, "sqwebmail test bed, raw messages")
    finally:
        testbed.down(directory)
    return 0


if __name__ == "__main__":
    sys.exit(main())
