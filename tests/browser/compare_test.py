#!/usr/bin/env python3
"""Login pages in the style of their time, visited by the agent (tools/htmldump --fetch)
and by headless chromium from the same local site with the same User-Agent: both must
send the same request (method, path and fields), or make the same script navigation.
The cases in KNOWN_DIFFERENCES must still differ, so that the list stays exact.
Exits 77 (skipped) when chromium is not installed.
Usage: compare_test.py HTMLDUMP DIST [CASE...]"""
import os
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import sides  # noqa: E402
from recording_site import Site  # noqa: E402

SKIPPED = 77
SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.join(HERE, "..", ".."))
CORPUS = os.path.join(SOURCE_DIR, "tests", "sxc", "corpus")
LIBRARIES = {
    "/lib/md5.js": os.path.join(CORPUS, "blueimp-md5", "script.js"),
    "/lib/jsbn.js": os.path.join(CORPUS, "jsbn", "script.js"),
}

# name: (page, form to send or None for the page's own navigation, values to fill in)
CASES = {
    "challenge-md5": ("challenge.html", "login", {}),
    "form-controls": ("controls.html", "signin", {}),
    "select-option-text": ("controls.html", "language", {}),
    "textarea-text": ("controls.html", "signature", {}),
    "second-form": ("twoforms.html", "1", {}),
    "script-redirect": ("redirect.html", None, {}),
    "rsa-jsbn": ("rsa.html", "f", {}),
    "cookie-check": ("cookies.html", "loginform", {}),
    "body-onload": ("onload.html", "0", {}),
    "action-set-by-script": ("action.html", "routed", {}),
    "field-written-in-form": ("action.html", "written", {}),
    "get-action-query": ("action.html", "queried", {}),
    "base-href": ("base.html", "0", {}),
    "dot-segments": ("mail/v1/dots.html", "0", {}),
    "escape-field": ("dom.html", "escaped", {}),
    "get-element-by-id": ("dom.html", "byid", {}),
    "meta-refresh": ("meta.html", None, {}),
    "browser-sniffer": ("sniffer.html", "login", {}),
    "validation-refused": ("validate.html", "logon", {}),
    "validation-passed": ("validate.html", "logon", {"username": "erin"}),
    "portal-timer-function": ("portal.html", None, {}),
    "portal-timer-text": ("portal-text.html", None, {}),
}


def known_differences():
    known = {}
    with open(os.path.join(HERE, "KNOWN_DIFFERENCES"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, _, reason = line.partition(":")
                known[name.strip()] = reason.strip()
    return known


def output_folder():
    folder = os.path.join(os.environ.get("BUILD_DIR", "."), "test-output", "browser")
    os.makedirs(folder, exist_ok=True)
    return folder


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    if not os.access(sides.cdp.CHROMIUM, os.X_OK):
        print("SKIP: no chromium at " + sides.cdp.CHROMIUM)
        return SKIPPED
    htmldump, dist = sys.argv[1], sys.argv[2]
    chosen = sys.argv[3:] or sorted(CASES)
    known = known_differences()
    failures = [name + ": listed in KNOWN_DIFFERENCES but not a case" for name in known
                if name not in CASES]
    agent = sides.user_agent(SOURCE_DIR)
    site = Site(os.path.join(HERE, "pages"), LIBRARIES)
    brisomel = sides.BrisomelSide(htmldump, dist)
    chromium = sides.ChromiumSide(agent, sides.agent_screen(SOURCE_DIR))
    out = output_folder()
    same = 0
    try:
        for name in chosen:
            page, form, values = CASES[name]
            page_path = "/" + page
            url = site.base + page_path

            site.forget()
            dump = brisomel.visit(url, form, values)
            ours = sides.outcome(site.recorded(), page_path, LIBRARIES)
            agents = {r.agent for r in site.recorded()}
            if agents != {agent}:
                failures.append("%s: the agent sent User-Agent %s" % (name, sorted(agents)))
            sent = [(r.method, site.base + r.path) for r in site.recorded()]
            if not sides.same_requests(sides.reported_requests(dump), sent):
                failures.append("%s: htmldump reports requests %s, the site saw %s"
                                % (name, sides.reported_requests(dump), sent))

            site.forget()
            theirs = chromium.visit(site, url, page_path, LIBRARIES, form, values)
            chromium.blank()

            with open(os.path.join(out, name + ".txt"), "w", encoding="utf-8") as f:
                f.write("== agent\n%s\n== chromium\n%s\n== htmldump\n%s" % (ours, theirs, dump))
            matches = ours == theirs
            same += matches
            print("%-24s %s" % (name, "same" if matches else "differs"))
            if not matches:
                print("  agent:    " + ours.replace("\n", "\n            "))
                print("  chromium: " + theirs.replace("\n", "\n            "))
            if name in known and matches:
                failures.append(name + ": now the same; remove it from KNOWN_DIFFERENCES")
            elif name not in known and not matches:
                failures.append(name + ": the agent sends what chromium does not")
    finally:
        chromium.close()
        site.close()
    print("%d of %d cases the same in both" % (same, len(chosen)))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


def stop(signum, frame):
    # A time-out's TERM ends the run through the finally blocks, so chromium goes too.
    raise SystemExit(128 + signum)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, stop)
    sys.exit(main())
