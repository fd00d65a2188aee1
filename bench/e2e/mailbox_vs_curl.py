#!/usr/bin/env python3
"""Whole-mailbox download from the sqwebmail test bed: fetchmail through mq, against
curl fetching the same pages (the login, then every URL the agent fetched, rewritten to
curl's own session) in the same run: once with one curl for all pages, once with one
curl per page, as mq runs one fetch tool per page. fetchmail writes the mails into one
BSMTP file, so no delivery program is timed. Prints the medians, the median ratios, the
pages mq fetched and (from one more run in debug mode) how many it took from its cache.
Not a test; needs root (the test bed).

Usage: mailbox_vs_curl.py [--runs N] [--compose] [--mq PATH]
  (env DIST and SOURCE_DIR; default PATH: $DIST/mq; --compose: without RAW_MESSAGE)
Runs alternate so that both see the same machine load; each mq run is a fresh
installation folder, so its page cache starts empty."""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e_sqwebmail"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "testbed"))
os.environ.setdefault("SOURCE_DIR", SOURCE_DIR)
os.environ["DIST"] = os.path.abspath(os.environ.get("DIST", "build/dist"))  # mq runs elsewhere
import sqwebmail_mailbox_test as e2e  # noqa: E402  (its Installation and fetchmail run)
import sqwebmail_testbed as testbed  # noqa: E402

SESSION = re.compile(r"/cgi-bin/sqwebmail/login/[^/?]+/[0-9A-Fa-f]+/\d+")
CURL_TIMEOUT = 300


def fetched_urls(inst):
    """(method, URL) of every page mq fetched, from its session log."""
    path = inst.path("log", inst.login() + ".txt")
    with open(path, "rb") as f:
        text = f.read().decode("utf-16")
    out = []
    for line in text.splitlines():
        m = re.search(r"\b(GET|POST) (http://\S+)", line)
        if m:
            out.append((m.group(1), m.group(2)))
    return out


def curl_login(state, folder):
    """curl's own session prefix, from the login answer's Location."""
    data = urllib.parse.urlencode({"username": state["user"], "password": state["password"],
                                   "do.login": "Login", "sameip": "on"})
    body = os.path.join(folder, "login.data")
    e2e.flow.private_file(body, data)
    got = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-D", "-", "--data-binary",
                          "@" + body, state["base_url"]], capture_output=True,
                         timeout=CURL_TIMEOUT)
    m = SESSION.search(got.stdout.decode("latin-1"))
    if got.returncode != 0 or not m:
        sys.exit("curl could not log in: %r" % got.stderr)
    return m.group(0)


def curl_run(state, urls, folder, per_page):
    """One curl for all pages (one connection), or one curl process per page as mq
    runs one fetch tool per page."""
    start = time.perf_counter()
    session = curl_login(state, folder)
    if per_page:
        for method, url in urls:
            if method == "GET" and subprocess.call(
                    ["curl", "-sS", "-o", "/dev/null", SESSION.sub(session, url)],
                    timeout=CURL_TIMEOUT) != 0:
                sys.exit("curl failed on %s" % url)
        return time.perf_counter() - start
    config = os.path.join(folder, "curl.cfg")
    with open(config, "w") as f:
        for method, url in urls:
            if method != "GET":
                continue
            f.write('url = "%s"\noutput = "/dev/null"\n' % SESSION.sub(session, url))
    got = subprocess.run(["curl", "-sS", "-K", config], capture_output=True,
                         timeout=CURL_TIMEOUT)
    elapsed = time.perf_counter() - start
    if got.returncode != 0:
        sys.exit("curl failed: %r" % got.stderr)
    return elapsed


def fetchmail_bsmtp(inst):
    """fetchmail over the whole mailbox, writing every mail into one BSMTP file: no
    delivery program per mail, whose start-up would be timed with mq's work. The
    number of mails it wrote."""
    out = inst.path("mails.bsmtp")
    rc = inst.path("fetchmailrc")
    e2e.flow.private_file(rc, 'poll 127.0.0.1 service %d protocol pop3 auth password timeout %d\n'
                          '  user "%s" password "%s" keep fetchall sslproto ""\n'
                          '  bsmtp "%s"\n'
                          % (inst.port, e2e.POP_TIMEOUT, inst.login(), e2e.STATE["password"], out))
    env = dict(os.environ, FETCHMAILHOME=inst.folder, HOME=inst.folder)
    got = subprocess.run(["fetchmail", "-f", rc, "--nodetach", "--nosyslog", "-s"],
                         capture_output=True, timeout=e2e.CLIENT_TIMEOUT, env=env)
    if got.returncode != 0:
        sys.exit("fetchmail failed (%d): %r" % (got.returncode, got.stdout + got.stderr))
    with open(out, "rb") as f:
        return len(re.findall(rb"^DATA\r?$", f.read(), re.M))


def cache_hits(inst):
    """Pages the agent took from its page cache instead of fetching them (logged in
    debug mode)."""
    path = inst.path("log", inst.login() + ".txt")
    with open(path, "rb") as f:
        return f.read().decode("utf-16").count("Cached: ")


def mq_run(raw, debug=0):
    inst = e2e.Installation(delete_mail=0, raw=raw, debug=debug)
    try:
        start = time.perf_counter()
        count = fetchmail_bsmtp(inst)
        elapsed = time.perf_counter() - start
        return elapsed, count, fetched_urls(inst), cache_hits(inst)
    finally:
        inst.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compose", action="store_true")
    parser.add_argument("--mq", default=os.path.join(os.environ.get("DIST", ""), "mq"))
    args = parser.parse_args()
    e2e.flow.PROGRAM = os.path.abspath(args.mq)
    e2e.flow.START_TIMEOUT = e2e.START_TIMEOUT
    directory = tempfile.mkdtemp(prefix="brisomel-sqwebmail-")
    try:
        e2e.STATE.update(testbed.up(directory))
    except testbed.Unavailable as e:
        os.rmdir(directory)
        sys.exit("the sqwebmail test bed cannot run here: %s" % e)
    try:
        mq_times, curl_times, ratios, each_times, each_ratios = [], [], [], [], []
        with tempfile.TemporaryDirectory() as folder:
            for _ in range(max(1, args.runs)):
                t_mq, count, urls, _ = mq_run(not args.compose)
                t_curl = curl_run(e2e.STATE, urls, folder, False)
                t_each = curl_run(e2e.STATE, urls, folder, True)
                mq_times.append(t_mq)
                curl_times.append(t_curl)
                each_times.append(t_each)
                ratios.append(t_mq / t_curl)
                each_ratios.append(t_mq / t_each)
        # Only debug mode logs the pages taken from the cache: one more run counts them.
        cached = mq_run(not args.compose, debug=1)[3]
        gets = [u for m, u in urls if m == "GET"]
        print("mails: %d  pages fetched by mq: %d (%d GET, %d distinct; %d POST), "
              "%d more from its cache"
              % (count, len(urls), len(gets), len(set(gets)), len(urls) - len(gets), cached))
        print("mq+fetchmail median %.3f s, curl median %.3f s, median ratio %.2f (%d runs)"
              % (statistics.median(mq_times), statistics.median(curl_times),
                 statistics.median(ratios), len(ratios)))
        print("curl one process per page median %.3f s, median ratio %.2f"
              % (statistics.median(each_times), statistics.median(each_ratios)))
    finally:
        testbed.down(directory)


if __name__ == "__main__":
    main()
