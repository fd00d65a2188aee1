#!/usr/bin/env python3
"""Whole-process time of one GET of a small local page: pgf against `curl -s -o FILE`
on the same URL in the same run. Prints both medians and their ratio.

Usage: pgf_vs_curl.py [--runs N] [--pgf PATH]   (default PATH: $DIST/exe/pgf)
Runs are interleaved so that both tools see the same machine load."""
import argparse
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PAGE = b"<html><head><title>bench</title></head><body>" + b"x" * 2000 + b"</body></html>"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)


def timed(argv, env):
    start = time.perf_counter()
    code = subprocess.call(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if code != 0:
        sys.exit("failed: %s (exit %d)" % (" ".join(argv), code))
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--pgf", default=os.path.join(os.environ.get("DIST", "build/dist"),
                                                      "exe", "pgf"))
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/page.html" % server.server_address[1]
    with tempfile.TemporaryDirectory(prefix="pgf-bench-") as tmp:
        env = dict(os.environ, TMP=tmp)
        for k in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
            env.pop(k, None)
        out = os.path.join(tmp, "out")
        pgf = [args.pgf, "--url=" + url, "--out=" + out]
        curl = ["curl", "-s", "-o", out, url]
        for _ in range(5):  # warm caches
            timed(pgf, env)
            timed(curl, env)
        pgf_times, curl_times = [], []
        for _ in range(args.runs):
            pgf_times.append(timed(pgf, env))
            curl_times.append(timed(curl, env))
    server.shutdown()
    p, c = statistics.median(pgf_times), statistics.median(curl_times)
    print("runs %d  median pgf %.2f ms  median curl %.2f ms  ratio %.3f"
          % (args.runs, p * 1000, c * 1000, p / c))


if __name__ == "__main__":
    main()
