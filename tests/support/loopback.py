"""Loopback helpers shared by the whole-program test scripts."""
import socket
import time


def free_port():
    """A TCP port of 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(predicate, timeout, interval=0.1):
    """Polls predicate until it holds (True) or timeout seconds have passed (False)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(interval)
    return False


def read_text(path):
    """The file's text, or "" while it cannot be read (a port file not yet written)."""
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""
