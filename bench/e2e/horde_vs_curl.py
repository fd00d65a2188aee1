#!/usr/bin/env python3
"""Whole-mailbox download from the Horde test bed (Horde's default preferences):
fetchmail through mq, against curl fetching the same pages (its own login, then every
URL the agent fetched with GET, in curl's own cookie session): once with one curl per
page, as mq runs one fetch tool per page, and once with one curl for all pages. Prints
the medians and their ratios. Not a test; needs root (the test bed).

Usage: horde_vs_curl.py [--runs N] [--mq PATH]   (env DIST and SOURCE_DIR)
Download links carry a token of mq's session, which curl's session answers with a short
page of its own: those pages are fetched all the same."""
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
for sub in ("testbed", os.path.join("tests", "flow"), os.path.join("tests", "e2e_sqwebmail")):
    sys.path.insert(0, os.path.join(SOURCE_DIR, sub))
os.environ.setdefault("SOURCE_DIR", SOURCE_DIR)
os.environ["DIST"] = os.path.abspath(os.environ.get("DIST", "build/dist"))
import horde_testbed as testbed  # noqa: E402
import sqwebmail_mailbox_test as e2e  # noqa: E402  (its Installation and fetchmail run)

USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; WindowsNT 5.1)"   # the site's view
CURL_TIMEOUT = 300


def fetched_urls(inst):
    with open(inst.path("log", inst.login() + ".txt"), "rb") as f:
        text = f.read().decode("utf-16")
    return [m.group(1) for m in re.finditer(r" - INF - GET (http://\S+)", text)]


def curl(args, jar):
    return subprocess.run(["curl", "-sS", "-o", "/dev/null", "-A", USER_AGENT, "-b", jar,
                           "-c", jar] + args, capture_output=True, timeout=CURL_TIMEOUT)


def curl_login(state, jar):
    curl([state["login_url"]], jar)
    data = urllib.parse.urlencode({"horde_user": state["user"], "horde_pass": state["password"],
                                   "horde_select_view": "mobile_nojs", "login_post": "0",
                                   "login_button": "Log in"})
    curl(["--data-binary", data, state["login_url"]], jar)


def time_curl(state, urls, folder, per_page):
    jar = os.path.join(folder, "jar-%d" % per_page)
    if os.path.exists(jar):
        os.remove(jar)
    start = time.monotonic()
    curl_login(state, jar)
    if per_page:
        for url in urls:
            curl([url], jar)
    else:
        config = os.path.join(folder, "urls.conf")
        with open(config, "w") as f:
            for url in urls:
                f.write('url = "%s"\noutput = "/dev/null"\n' % url)
        curl(["-K", config], jar)
    return time.monotonic() - start


def time_mq(folder):
    inst = e2e.Installation(delete_mail=0)
    try:
        start = time.monotonic()
        mails = e2e.fetch_with_fetchmail(inst)
        took = time.monotonic() - start
        return took, len(mails), fetched_urls(inst)
    finally:
        inst.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--mq", default=os.path.join(os.environ["DIST"], "mq"))
    args = parser.parse_args()
    e2e.flow.PROGRAM = args.mq
    e2e.SERVICE = "horde.localhost"
    try:
        e2e.STATE.update(testbed.up())
    except testbed.Unavailable as e:
        print("the Horde test bed cannot run here: %s" % e)
        return 2
    folder = tempfile.mkdtemp(prefix="bench-horde-")
    try:
        mq, per_page, one = [], [], []
        urls, mails = [], 0
        for _ in range(args.runs):
            took, mails, urls = time_mq(folder)
            mq.append(took)
            per_page.append(time_curl(e2e.STATE, urls, folder, True))
            one.append(time_curl(e2e.STATE, urls, folder, False))
        m, p, o = (statistics.median(x) for x in (mq, per_page, one))
        print("Horde test bed: %d mails, %d pages fetched with GET by mq (plus the login)"
              % (mails, len(urls)))
        print("mq + fetchmail:         median %.2f s  (%s)" % (m, ", ".join("%.2f" % x for x in mq)))
        print("curl, one per page:     median %.2f s  (%s)" % (p, ", ".join("%.2f" % x for x in per_page)))
        print("curl, one for all:      median %.2f s  (%s)" % (o, ", ".join("%.2f" % x for x in one)))
        print("ratio mq / curl per page: %.2f; mq / one curl: %.2f" % (m / p, m / o))
    finally:
        testbed.down(e2e.STATE["dir"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
