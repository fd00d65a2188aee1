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


def http_get(port, path, timeout=10):
    """The whole answer (headers and body) of a plain HTTP/1.0 GET on 127.0.0.1:port."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as c:
        c.sendall(b"GET %s HTTP/1.0\r\nHost: 127.0.0.1:%d\r\n\r\n" % (path.encode(), port))
        answer = b""
        while chunk := c.recv(65536):
            answer += chunk
        return answer
