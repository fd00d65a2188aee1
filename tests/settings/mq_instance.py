"""Starts the built mq in a fresh installation folder of its own and stops it again."""
import os
import sys
import re
import shutil
import signal
import subprocess
import tempfile
import time

START_TIMEOUT = 20


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port  # noqa: E402


class MqInstance:
    def __init__(self, ini_lines=()):
        self.dist = os.environ["DIST"]
        self.folder = tempfile.mkdtemp(prefix="mq-settings-")
        shutil.copytree(os.path.join(self.dist, "html"), os.path.join(self.folder, "html"))
        self.pop3_port = free_port()
        lines = ["[generic]", "POP3_PORT=%d" % self.pop3_port] + list(ini_lines)
        with open(self.path("mq.ini"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        self.output = open(self.path("console.txt"), "w+")
        # A temporary directory of its own: the single-instance lock and the scratch
        # folder live there, so other mq processes on the machine do not interfere.
        env = dict(os.environ)
        env["TMP"] = tempfile.mkdtemp(prefix="tmp-", dir=self.folder)
        self.process = subprocess.Popen([os.path.join(self.dist, "mq")], cwd=self.folder, env=env,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.port = self._wait_for_port()

    def path(self, name):
        return os.path.join(self.folder, name)

    def read(self, name, mode="rb"):
        with open(self.path(name), mode) as f:
            return f.read()

    def _wait_for_port(self):
        deadline = time.time() + START_TIMEOUT
        while time.time() < deadline:
            self.output.seek(0)
            m = re.search(r"Settings pages at http://127\.0\.0\.1:(\d+)/", self.output.read())
            if m:
                return int(m.group(1))
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        self.stop()
        raise RuntimeError("mq did not start its settings server")

    def settings(self):
        """mq.ini as a dict; meaningful after stop(), when mq has saved it."""
        values = {}
        for line in self.read("mq.ini", "r").splitlines():
            if "=" in line:
                k, v = line.split("=", 1)
                values[k] = v
        return values

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.output.close()

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)
