#!/usr/bin/env python3
"""A small web-mail site for trying the agent out and for its tests.

It behaves like an ordinary web-mail site seen through a browser: a login form with
a password box and a domain select, a cookie session, a menu page, inbox list pages in
a table with check boxes and paging links, message pages with a header table, an HTML
message, attachments behind download links, deletion by check box and button, a page
whose form is written by a script, one reached through a location.href change, a
frameset variant, the same site in Japanese (Shift_JIS), and under /m/ a second layout
(demo_modern.py): button login, per-row delete links, addresses in attributes, iframe
bodies.

Only the Python standard library is used, and it listens on 127.0.0.1 only.

    python3 demo/webmail.py --port 8480
    python3 demo/webmail.py --port 0 --port-file /tmp/port --record /tmp/requests.log

Users: alice / secret-alice and bob / secret-bob (add more with --user NAME:PASSWORD).
"""
import argparse
import hashlib
import html
import http.server
import json
import os
import secrets
import sys
import threading
import time
import urllib.parse

import demo_data
import demo_modern as modern
import demo_pages as pages

PAGE_SIZE = 10
DOMAINS = ["demo.localhost", "demo-ja.localhost", "demo-frames.localhost", "demo.test",
           "example.org"]


class Site:
    """State shared by all requests: users, mailboxes, sessions, the request record."""

    def __init__(self, users, record_path, requests_path=None):
        self.users = users
        self.requests_path = requests_path
        self.boxes = {name: demo_data.mailbox(name) for name in users}
        self.trash = {name: [] for name in users}
        self.sessions = {}
        self.lock = threading.Lock()
        self.record_path = record_path

    def record(self, line):
        if not self.record_path:
            return
        with self.lock, open(self.record_path, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def record_request(self, entry):
        if not self.requests_path:
            return
        with self.lock, open(self.requests_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")


def esc(text):
    return html.escape(text, quote=True)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "DemoMail/1.0"

    # -- plumbing ---------------------------------------------------------------

    def log_message(self, fmt, *args):  # keep test output quiet
        pass

    @property
    def site(self):
        return self.server.site

    def send(self, body, status=200, ctype="text/html", charset="utf-8", headers=None):
        data = body.encode(charset) if isinstance(body, str) else body
        self.send_response(status)
        if ctype:
            self.send_header("Content-Type", f"{ctype}; charset={charset}" if charset else ctype)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
        self.site.record_request({
            "method": self.command, "path": self.path, "body": getattr(self, "post_body", ""),
            "status": status, "length": len(data), "sha256": hashlib.sha256(data).hexdigest()})

    def redirect(self, location, headers=None):
        h = {"Location": location}
        h.update(headers or {})
        self.send("", status=302, headers=h)

    def user(self):
        cookie = self.headers.get("Cookie", "")
        for part in cookie.split(";"):
            name, _, value = part.strip().partition("=")
            if name == "DEMOSESSION":
                return self.site.sessions.get(value)
        return None

    def fields(self, raw):
        return urllib.parse.parse_qsl(raw, keep_blank_values=True, encoding=self.charset_of())

    def charset_of(self):
        return "shift_jis" if self.path.startswith("/ja/") else "utf-8"

    def record(self, raw):
        auth = "cookie" if self.user() else "none"
        self.site.record(f"{self.command} {self.path} [{auth}] {raw}")

    def do_GET(self):
        self.post_body = ""
        self.route(self.path, "")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length > 1 << 20:
            self.send("too large", status=413, ctype="text/plain")
            return
        body = self.rfile.read(length).decode("latin-1")
        self.post_body = body
        self.route(self.path, body)

    def route(self, path, body):
        url = urllib.parse.urlsplit(path)
        query = url.query if self.command == "GET" else body
        if self.command == "POST" or url.query:
            self.record(query if self.command == "POST" else url.query)
        if url.path.startswith(modern.PREFIX):
            modern.route(self, url.path, dict(self.fields(query)))
            return
        ja = url.path.startswith("/ja/")
        page = url.path[3:] if ja else url.path
        handler = ROUTES.get(page.rstrip("/") or "/")
        if handler is None:
            self.send("<html><body><h1>Not found</h1></body></html>", status=404)
            return
        if getattr(handler, "needs_login", False) and not self.user():
            self.send(pages.expired(ja), charset=pages.charset(ja))
            return
        handler(self, dict(self.fields(query)), self.fields(query), ja)


def login_required(fn):
    fn.needs_login = True
    return fn


def login_page(h, fields, ordered, ja, error=""):
    variant = fields.get("variant", "")
    h.send(pages.login(ja, DOMAINS, variant, error), charset=pages.charset(ja))


def do_login(h, fields, ordered, ja):
    user = fields.get("username", "")
    domain = fields.get("domain", "")
    if "@" in user:
        user, _, domain = user.partition("@")
    if h.site.users.get(user) != fields.get("password") or domain not in DOMAINS:
        login_page(h, fields, ordered, ja, error="Invalid user name or password.")
        return
    token = secrets.token_hex(16)
    h.site.sessions[token] = user
    base = "/ja/" if ja else "/"
    h.redirect(base + "welcome", {"Set-Cookie": f"DEMOSESSION={token}; Path=/; HttpOnly"})


def welcome(h, fields, ordered, ja):
    # The page after the login only moves on through a script, as some sites do.
    h.send(pages.welcome(ja), charset=pages.charset(ja))


@login_required
def menu(h, fields, ordered, ja):
    h.send(pages.menu(ja, len(h.site.boxes[h.user()])), charset=pages.charset(ja))


@login_required
def check(h, fields, ordered, ja):
    h.send(pages.checked(ja), charset=pages.charset(ja))


@login_required
def folder(h, fields, ordered, ja):
    name = fields.get("name", "INBOX")
    user = h.user()
    box = h.site.trash[user] if name == "Trash" else h.site.boxes[user]
    try:
        start = max(0, int(fields.get("start", "0")))
    except ValueError:
        start = 0
    h.send(pages.folder(ja, name, box, start, PAGE_SIZE), charset=pages.charset(ja))


@login_required
def message(h, fields, ordered, ja):
    msg = demo_data.find(h.site.boxes[h.user()] + h.site.trash[h.user()], fields.get("id", ""))
    if msg is None:
        h.send(pages.notice(ja, "No such message."), status=404, charset=pages.charset(ja))
        return
    if fields.get("part") == "html" and msg["html"]:
        h.send(msg["html"], charset=pages.charset(ja))
        return
    html_view = fields.get("view") == "html"
    h.send(pages.message(ja, msg, html_view), charset=pages.charset(ja))


@login_required
def attachment(h, fields, ordered, ja):
    msg = demo_data.find(h.site.boxes[h.user()], fields.get("id", ""))
    try:
        part = msg["attachments"][int(fields.get("part", "0"))] if msg else None
    except (ValueError, IndexError):
        part = None
    if part is None:
        h.send("no such attachment", status=404, ctype="text/plain")
        return
    if part.get("fails"):
        h.send("internal error", status=500, ctype="text/plain")
        return
    h.send(part["data"], ctype="application/octet-stream", charset=None,
           headers={"Content-Disposition": f'attachment; filename="{part["name"]}"'})


@login_required
def delete(h, fields, ordered, ja):
    user = h.user()
    chosen = {v for k, v in ordered if k.startswith("msg")}
    pressed_delete = "cmd_delete" in fields
    pressed_move = "cmd_move" in fields and fields.get("moveto") == "Trash"
    with h.site.lock:
        if chosen and (pressed_delete or pressed_move):
            box = h.site.boxes[user]
            h.site.trash[user].extend(m for m in box if m["id"] in chosen)
            h.site.boxes[user] = [m for m in box if m["id"] not in chosen]
    base = "/ja/" if ja else "/"
    h.redirect(base + "folder?name=INBOX")


@login_required
def logout(h, fields, ordered, ja):
    h.send(pages.notice(ja, "You have logged out."), charset=pages.charset(ja))


def frames(h, fields, ordered, ja):
    h.send(pages.frameset(ja), charset=pages.charset(ja))


def banner(h, fields, ordered, ja):
    h.send(pages.banner(ja), charset=pages.charset(ja))


def scripted(h, fields, ordered, ja):
    h.send(pages.scripted_login(ja, DOMAINS), charset=pages.charset(ja))


def jump(h, fields, ordered, ja):
    target = fields.get("to", "jumped")
    h.send(pages.jump(target), charset=pages.charset(ja))


def jumped(h, fields, ordered, ja):
    h.send(pages.notice(ja, "Arrived through location.href."), charset=pages.charset(ja))


def forms(h, fields, ordered, ja):
    h.send(pages.form_tests(ja), charset=pages.charset(ja))


def echo(h, fields, ordered, ja):
    # Shows what arrived, in order, so a person can see it; tests read the record.
    rows = "".join(f"<tr><td>{esc(k)}</td><td>{esc(v)}</td></tr>" for k, v in ordered)
    h.send(pages.wrap(ja, "Echo", f"<table>{rows}</table>"), charset=pages.charset(ja))


def slow(h, fields, ordered, ja):
    # A page that takes its time, so that a running fetch can be looked at.
    time.sleep(1.5)
    h.send(pages.notice(ja, "Sorry for the wait."), charset=pages.charset(ja))


def script_js(h, fields, ordered, ja):
    h.send("document.write('<p>Script file ran</p>');\n", ctype="text/javascript")


ROUTES = {
    "/": login_page, "/login": do_login, "/welcome": welcome, "/menu": menu,
    "/check": check, "/folder": folder, "/message": message, "/attachment": attachment,
    "/delete": delete, "/logout": logout, "/frames": frames, "/banner": banner,
    "/scripted": scripted, "/jump": jump, "/jumped": jumped, "/forms": forms,
    "/echo": echo, "/echo/more": echo, "/script.js": script_js, "/slow": slow,
}


class KeepAliveHandler(Handler):
    protocol_version = "HTTP/1.1"
    # Header and body leave in one write: on a kept-alive connection a small second
    # write would wait for the client's delayed acknowledgement.
    wbufsize = -1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=8480, help="0 picks a free port")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--record", help="append every form submission to this file")
    parser.add_argument("--requests", help="append every answered request (JSON lines: method, "
                        "path, POST body, status, length and SHA-256 of the answer) to this file")
    parser.add_argument("--keep-alive", action="store_true",
                        help="answer in HTTP/1.1, keeping connections open when asked")
    parser.add_argument("--user", action="append", default=[], help="NAME:PASSWORD")
    args = parser.parse_args()
    users = {"alice": "secret-alice", "bob": "secret-bob"}
    for spec in args.user:
        name, _, password = spec.partition(":")
        users[name] = password
    handler = KeepAliveHandler if args.keep_alive else Handler
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    server.site = Site(users, args.record, args.requests)
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".part", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".part", args.port_file)
    print(f"Demo web-mail on http://127.0.0.1:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
