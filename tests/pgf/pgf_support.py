"""Shared helpers of the pgf integration tests: run the built tool, read its result file,
pick free loopback ports. Everything talks to 127.0.0.1 only."""
import os
import sys
import socket
import struct
import subprocess
import tempfile
import time

DIST = os.environ.get("DIST", "")
PGF = os.path.join(DIST, "exe", "pgf")
WORDS = 14


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port  # noqa: E402


def wait_port(port, timeout=10.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


class Result:
    """The FetchResult file, parsed from its documented layout."""

    SECTIONS = ["headers", "body", "url", "charset", "type", "location"]

    def __init__(self, data):
        self.words = struct.unpack("<14I", data[:56])
        self.status = self.words[0]
        self.flags = self.words[1]
        self.sections = {}
        self.offsets = {}
        for i, name in enumerate(self.SECTIONS):
            length, offset = self.words[2 + i], self.words[8 + i]
            self.offsets[name] = (offset, length)
            if offset:
                self.sections[name] = data[offset:offset + length]
        self.size = len(data)

    def text(self, name):
        raw = self.sections.get(name)
        if raw is None:
            return None
        assert raw.endswith(b"\0"), name
        return raw[:-1].decode("latin-1")

    @property
    def body(self):
        return self.sections.get("body")


class Run:
    def __init__(self, code, out, err, result, rusage=None, seconds=0.0):
        self.code, self.out, self.err = code, out, err
        self.result, self.rusage, self.seconds = result, rusage, seconds


def make_env(tmp, extra=None):
    env = dict(os.environ)
    for k in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
        env.pop(k, None)
    env["TMP"] = tmp
    if extra:
        env.update(extra)
    return env


TIME = "/usr/bin/time"


def peak_rss_kib(argv, env):
    """Peak resident size of one run. Measured through time(1): a child forked by this
    (large) interpreter would count the interpreter's pages as its own."""
    report = os.path.join(env["TMP"], "time.txt")
    subprocess.run([TIME, "-f", "%M", "-o", report] + argv, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(report) as f:
        return int(f.read().split()[-1])


def run_pgf(args, tmp, env_extra=None, out_name="result.bin", signal_after=None,
            signal_no=None, timeout=60):
    """Runs pgf with --out= in tmp; returns a Run with the parsed result (or None)."""
    out = os.path.join(tmp, out_name)
    if os.path.exists(out):
        os.unlink(out)
    open(out, "wb").close()
    argv = [PGF, "--out=" + out] + list(args)
    start = time.time()
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=make_env(tmp, env_extra))
    if signal_after is not None:
        time.sleep(signal_after)
        sent = time.time()
        p.send_signal(signal_no)
        start = sent
    # wait4 gives this child's own resource usage (peak resident size).
    deadline = time.time() + timeout
    while True:
        pid, status, rusage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        if time.time() > deadline:
            p.kill()
            pid, status, rusage = os.wait4(p.pid, 0)
            break
        time.sleep(0.005)
    seconds = time.time() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    stdout, stderr = p.stdout.read(), p.stderr.read()
    p.stdout.close()
    p.stderr.close()
    result = None
    if os.path.exists(out):
        with open(out, "rb") as f:
            data = f.read()
        if len(data) >= 56:
            result = Result(data)
    return Run(p.returncode, stdout.decode("latin-1"), stderr.decode("latin-1"), result,
               rusage, seconds)


def tempdir():
    return tempfile.TemporaryDirectory(prefix="pgf-test-")
