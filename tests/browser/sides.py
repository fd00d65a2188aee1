"""The two sides of the comparison. Each loads a fixture from the test site, lets its
scripts run, then presses the form's button (or waits for the page's own navigation);
the site records what was sent. outcome() turns the recorded requests into one
comparable text: the method and path of the first request the page led to, then its
fields as name=value lines (query fields, then body fields), or "none"."""
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "settings"))
sys.path.insert(0, HERE)
import cdp  # noqa: E402
import recording_site  # noqa: E402

VISIT_TIMEOUT = 120     # seconds one htmldump visit may take
SETTLE_SECONDS = 3      # how long a page's timers and a pressed button may take to send
POLL_SECONDS = 0.05


def user_agent(source_dir):
    """The User-Agent the fetch tool sends unless a service names its own."""
    with open(os.path.join(source_dir, "pgf", "pgf_constants.h"), encoding="utf-8") as f:
        m = re.search(r'kUserAgent\s*=\s*"([^"]*)"', f.read())
    return m.group(1)


def agent_screen(source_dir):
    """The screen size the agent's pages see (width, height), wherever mq/html names it."""
    sizes = {}
    folder = os.path.join(source_dir, "mq", "html")
    for name in sorted(os.listdir(folder)):
        if name.endswith((".h", ".cpp")):
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for key, value in re.findall(r"constexpr int (kScreen(?:Width|Height)) = (\d+);",
                                             f.read()):
                    sizes[key] = int(value)
    return sizes["kScreenWidth"], sizes["kScreenHeight"]


def outcome(requests, page_path, libraries):
    """The first request after the page's own load that is not a script library."""
    rest = list(requests)
    while rest and rest[0].path == page_path:
        rest.pop(0)
    rest = [r for r in rest if r.path.split("?", 1)[0] not in libraries]
    if not rest:
        return "none"
    r = rest[0]
    lines = ["%s %s" % (r.method, urllib.parse.urlsplit(r.path).path)]
    lines += ["%s=%s" % field for field in recording_site.fields_of(r.method, r.path, r.body)]
    return "\n".join(lines)


def wait_for_outcome(site, page_path, libraries, seconds=SETTLE_SECONDS):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if outcome(site.recorded(), page_path, libraries) != "none":
            break
        time.sleep(POLL_SECONDS)
    return outcome(site.recorded(), page_path, libraries)


def reported_requests(dump):
    """The "request: METHOD URL" lines of an htmldump visit, as (method, URL) pairs."""
    return [tuple(line.split(" ", 2)[1:]) for line in dump.splitlines()
            if line.startswith("request: ")]


MASKED = "***"


def same_requests(reported, seen):
    """Whether htmldump's request lines name the requests the site saw; a value the
    session log masks (a GET form's password) matches any value."""
    def parts(url):
        split = urllib.parse.urlsplit(url)
        return split.path, urllib.parse.parse_qsl(split.query, keep_blank_values=True)

    if len(reported) != len(seen):
        return False
    for (method, url), (seen_method, seen_url) in zip(reported, seen):
        (path, fields), (seen_path, seen_fields) = parts(url), parts(seen_url)
        if (method, path, len(fields)) != (seen_method, seen_path, len(seen_fields)):
            return False
        for (name, value), (seen_name, seen_value) in zip(fields, seen_fields):
            if name != seen_name or value not in (seen_value, MASKED):
                return False
    return True


class BrisomelSide:
    """tools/htmldump --fetch: the session's own fetching, scripts and form sending."""

    def __init__(self, htmldump, dist):
        self.htmldump, self.dist = htmldump, dist

    def visit(self, url, form, values):
        argv = [self.htmldump, "--fetch", url, "--dist=" + self.dist]
        if form is not None:
            argv.append("--submit=" + form)
        argv += ["--set=%s=%s" % kv for kv in values.items()]
        with tempfile.TemporaryDirectory(prefix="htmldump-") as tmp:
            env = dict(os.environ, TMP=tmp, TMPDIR=tmp)
            try:
                p = subprocess.run(argv, capture_output=True, timeout=VISIT_TIMEOUT, env=env)
            except subprocess.TimeoutExpired:
                return "htmldump did not end within %d seconds\n" % VISIT_TIMEOUT
        return p.stdout.decode("latin-1") + p.stderr.decode("latin-1")


# Presses the button the agent presses: the form's first submit button, else its first
# plain button, else its first image; a form without any is sent with requestSubmit,
# which runs its onsubmit as the agent does.
PRESS = """(function (key, values) {
  var f = /^[0-9]+$/.test(key) ? document.forms[+key] : document.forms[key];
  if (!f) return "no form";
  for (var name in values) {
    var el = f.elements[name];
    if (!el) return "no control " + name;
    el.value = values[name];
  }
  var controls = Array.prototype.slice.call(f.elements).filter(function (e) {
    return !e.disabled && (e.tagName == "INPUT" || e.tagName == "BUTTON");
  });
  var kinds = ["submit", "button", "image"];
  for (var k = 0; k < kinds.length; k++) {
    for (var i = 0; i < controls.length; i++) {
      if (controls[i].type == kinds[k]) { controls[i].click(); return "pressed"; }
    }
  }
  f.requestSubmit();
  return "submitted";
})(%s, %s)"""

# Only the test site resolves: nothing leaves the machine.
CHROMIUM_WRAPPER = """#!/bin/sh
exec %s --host-resolver-rules="MAP * ~NOTFOUND , EXCLUDE 127.0.0.1" "$@"
"""


class ChromiumSide:
    """Debian's headless chromium through the DevTools protocol, with the agent's
    User-Agent, platform and screen."""

    def __init__(self, agent, screen):
        self.folder = tempfile.mkdtemp(prefix="chromium-side-")
        wrapper = os.path.join(self.folder, "chromium")
        with open(wrapper, "w") as f:
            f.write(CHROMIUM_WRAPPER % cdp.CHROMIUM)
        os.chmod(wrapper, stat.S_IRWXU)
        real, cdp.CHROMIUM = cdp.CHROMIUM, wrapper
        try:
            self.browser = cdp.Browser()
        finally:
            cdp.CHROMIUM = real
        self.browser.command("Emulation.setUserAgentOverride", userAgent=agent, platform="Win32")
        width, height = screen
        self.browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                             deviceScaleFactor=1, mobile=False, screenWidth=width,
                             screenHeight=height)
        self.browser.command("Network.enable")
        self.browser.command("Page.enable")

    def visit(self, site, url, page_path, libraries, form, values):
        b = self.browser
        b.command("Network.clearBrowserCookies")
        b.navigate(url)
        # The blank page of the case before is complete too: wait for the new one.
        b.wait_for("location.href !== 'about:blank' && document.readyState === 'complete'")
        if form is not None:
            # The page's own navigation comes first, as in the agent's visit.
            if outcome(site.recorded(), page_path, libraries) == "none":
                b.evaluate(PRESS % (json.dumps(form), json.dumps(values)))
        return wait_for_outcome(site, page_path, libraries)

    def blank(self):
        self.browser.navigate("about:blank")
        self.browser.wait_for("location.href === 'about:blank'")

    def close(self):
        self.browser.close()
        shutil.rmtree(self.folder, ignore_errors=True)
