#!/usr/bin/env python3
"""Not a test: prints how fast mq admits clients, refuses the eleventh, disconnects all
on SIGUSR1 and shuts down on SIGTERM with sessions open. Loopback only.
Usage: DIST=build/dist python3 tests/shell/measure_signals.py"""
import os
import sys
import shutil
import signal
import socket
import subprocess
import tempfile
import time


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from loopback import free_port  # noqa: E402


def main():
    dist = os.environ.get("DIST", "build/dist")
    folder = tempfile.mkdtemp(prefix="brisomel-measure-")
    port = free_port()
    with open(os.path.join(folder, "mq.ini"), "w", newline="") as f:
        f.write("[generic]\r\nPOP3_PORT=%d\r\nLANGUAGE=en\r\n" % port)
    env = dict(os.environ, TMP=folder)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    mq = subprocess.Popen([os.path.abspath(os.path.join(dist, "mq"))], cwd=folder, env=env,
                          stdout=subprocess.PIPE, text=True)
    try:
        while "POP3 server" not in mq.stdout.readline():
            pass
        start = time.monotonic()
        clients = [socket.create_connection(("127.0.0.1", port)) for _ in range(10)]
        print("10 connects: %.1f ms" % ((time.monotonic() - start) * 1000))
        with socket.create_connection(("127.0.0.1", port)) as eleventh:
            start = time.monotonic()
            answer = eleventh.recv(100)
            print("eleventh answered %r in %.1f ms" % (answer, (time.monotonic() - start) * 1000))
        time.sleep(0.6)
        start = time.monotonic()
        mq.send_signal(signal.SIGUSR1)
        for c in clients:
            c.settimeout(20)
            c.recv(1)
            c.close()
        print("SIGUSR1 to 10 closed sockets: %.1f ms" % ((time.monotonic() - start) * 1000))
        clients = [socket.create_connection(("127.0.0.1", port)) for _ in range(3)]
        time.sleep(0.6)
        start = time.monotonic()
        mq.send_signal(signal.SIGTERM)
        code = mq.wait(timeout=60)
        print("SIGTERM with 3 sessions to exit %d: %.1f ms" % (code, (time.monotonic() - start) * 1000))
        for c in clients:
            c.close()
    finally:
        if mq.poll() is None:
            mq.kill()
            mq.wait()
        mq.stdout.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
