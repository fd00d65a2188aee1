"""mq in a fresh installation folder of its own, with one service whose site is a small
web server in the test process (Python stdlib, on 127.0.0.1), and a raw POP3 client.
The tests that use it decide what the site serves."""
import http.server
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

from loopback import free_port, wait_for

START_TIMEOUT = 20
DOMAIN = "site.localhost"


class Site:
    """Serves routes: path -> HTML text (status 200). Other paths answer 404."""

    def __init__(self, routes):
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                self._answer()

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                self.rfile.read(length)
                self._answer()

            def _answer(self):
                site.requests.append((self.command, self.path))
                body = site.routes.get(self.path.split("?", 1)[0])
                if body is None:
                    self.send_error(404)
                    return
                data = body.encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass

        self.routes = dict(routes)
        self.requests = []
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class MqSite:
    """mq (the program at path `program`) with def/entry.ini naming DOMAIN at the site's
    start page; ini_lines go into mq.ini after POP3_PORT."""

    def __init__(self, program, routes, ini_lines=(), start_path="/"):
        self.folder = tempfile.mkdtemp(prefix="mq-site-")
        self.site = Site(routes)
        self.mq = None
        self.output = None
        try:
            self._prepare(ini_lines, start_path)
            self._start(program)
        except Exception:
            self.stop()
            raise

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def _prepare(self, ini_lines, start_path):
        dist = os.environ["DIST"]
        for sub in ("exe", "charset", "html"):
            os.symlink(os.path.join(dist, sub), self.path(sub))
        for sub in ("def", "def/patch", "log", "report"):
            os.mkdir(self.path(sub))
        for name in ("dic.ini", "error.ini"):
            shutil.copy(os.path.join(dist, "def", name), self.path("def", name))
        with open(self.path("def", "entry.ini"), "w") as f:
            f.write("[generic]\n%s=%s\n" % (DOMAIN, self.site.url(start_path)))
        self.port = free_port()
        lines = ["[generic]", "POP3_PORT=%d" % self.port] + list(ini_lines)
        with open(self.path("mq.ini"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")

    def scratch_files(self):
        """The files in mq's scratch folder, its PID file left out."""
        folder = os.path.join(self.tmp, "MQTMP-%d" % os.geteuid())
        return sorted(n for n in os.listdir(folder) if not n.endswith(".PID"))

    def _start(self, program):
        self.tmp = tempfile.mkdtemp(prefix="tmp-", dir=self.folder)
        env = dict(os.environ, TMP=self.tmp)
        env.pop("XDG_RUNTIME_DIR", None)   # the scratch folder then goes below TMP
        self.output = open(self.path("console.txt"), "w+")
        self.mq = subprocess.Popen([program], cwd=self.folder, env=env, stdout=self.output,
                                   stderr=subprocess.STDOUT)
        line = "POP3 server listening on port %d" % self.port
        if not wait_for(lambda: line in self.console() or self.mq.poll() is not None,
                        START_TIMEOUT) or line not in self.console():
            raise RuntimeError("mq did not start its POP3 server: %r" % self.console()[-2000:])

    def console(self):
        self.output.seek(0)
        return self.output.read()

    def log(self, name):
        """A file of log/ as text (UTF-16 with its byte-order mark, or UTF-8); "" when
        it does not exist."""
        try:
            with open(self.path("log", name), "rb") as f:
                data = f.read()
        except OSError:
            return ""
        if data.startswith(b"\xff\xfe"):
            return data.decode("utf-16", "replace")
        return data.decode("utf-8", "replace")

    def cpu_seconds(self):
        """User and system time mq has used so far."""
        with open("/proc/%d/stat" % self.mq.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.mq and self.mq.poll() is None:
            self.mq.send_signal(signal.SIGTERM)
            try:
                self.mq.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.mq.kill()
                self.mq.wait()
        if self.output:
            self.output.close()
        self.site.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


class Pop3:
    """A POP3 client on a plain socket: one line out, one reply line in."""

    def __init__(self, port, timeout=60):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.file = self.sock.makefile("rb")
        self.greeting = self.reply()

    def reply(self):
        return self.file.readline().decode("latin-1").rstrip("\r\n")

    def send(self, line):
        self.sock.sendall(line.encode("latin-1") + b"\r\n")

    def command(self, line):
        self.send(line)
        return self.reply()

    def login(self, user, password="secret"):
        """USER and PASS; the PASS reply, the time it took in seconds."""
        self.command("USER " + user)
        started = time.monotonic()
        answer = self.command("PASS " + password)
        return answer, time.monotonic() - started

    def close(self):
        self.file.close()
        self.sock.close()


def run_threads(target, count, timeout):
    """Runs target(0) .. target(count - 1) at once, each on a thread, and waits for all."""
    threads = [threading.Thread(target=target, args=(i,)) for i in range(count)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout)
