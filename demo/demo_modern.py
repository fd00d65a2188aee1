"""A second layout of the demo site under /m/, as script-free modern web-mail packages
show their pages: a login form without an action whose only control is a <button>, a
list without check boxes whose rows carry their own delete link and whose date cells
hold only the time under a row that names the day, message pages whose addresses sit in
title attributes, mailto: links and compose links, whose subject is only the page's
heading, and whose body is shown in an iframe."""
import datetime
import html
import secrets
import urllib.parse

import demo_pages as pages

PREFIX = "/m/"


def esc(text):
    return html.escape(text, quote=True)


def _split(address):
    """("Name", "addr") of "Name <addr>" (or of a bare address)."""
    if "<" in address:
        name, _, rest = address.partition("<")
        return name.strip(), rest.rstrip(">").strip()
    return "", address.strip()


def _when(msg):
    """The message's date as a datetime (the mailbox keeps "28 Mar 2024 08:00:00")."""
    return datetime.datetime.strptime(msg["date"], "%d %b %Y %H:%M:%S")


def _page(title, body):
    return pages.wrap(False, title, body)


def _nav():
    return (f'<p class="nav"><a href="{PREFIX}folder/INBOX">Inbox</a> | '
            f'<a href="{PREFIX}folder/Trash">Trash</a> | <a href="{PREFIX}logout">Log out</a></p>')


def login_page(error=""):
    err = f'<p class="error">{esc(error)}</p>' if error else ""
    return _page("Webmail", f'<h1>Webmail</h1>{err}<form method="post">'
                 '<label>User <input type="text" name="user"></label>'
                 '<label>Password <input type="password" name="pass"></label>'
                 '<button type="button" name="help">?</button>'
                 '<button type="submit" name="act" value="login">Sign in</button></form>')


def folder_page(name, box):
    rows, day = [], None
    for m in sorted(box, key=_when, reverse=True):
        when = _when(m)
        if when.date() != day:
            day = when.date()
            rows.append(f'<tr class="group_head"><td colspan="5">{day.isoformat()}, '
                        f'{day.strftime("%A")}</td></tr>')
        target = f'{PREFIX}{name}/{m["id"]}'
        rows.append(f'<tr><td>{when.strftime("%H:%M")}</td><td>{esc(m["from_name"])}</td>'
                    f'<td><a href="{target}">{esc(m["subject"])}</a></td>'
                    f'<td>{len(m["body"])} B</td>'
                    f'<td><a href="{target}/delete" title="Delete message">'
                    f'<img src="{PREFIX}trash.png" alt="delete"></a></td></tr>')
    return _page(name, f'{_nav()}<h2>{esc(name)}</h2><table class="messages">'
                 '<tr><th>Date</th><th>From</th><th>Subject</th><th>Size</th><th></th></tr>'
                 + "\n".join(rows) + "</table>")


def _address_cell(address, form):
    name, addr = _split(address)
    shown = esc(name or addr.split("@")[0])
    if form == "title":
        return (f'<a href="{PREFIX}compose?to={urllib.parse.quote(addr)}" '
                f'title="{esc(addr)}">{shown}</a>')
    if form == "mailto":
        return f'<a href="mailto:{esc(addr)}">{shown}</a>'
    return f'<a href="{PREFIX}compose?mailbox=INBOX&amp;to={urllib.parse.quote(addr)}">{shown}</a>'


def message_page(name, m):
    when = _when(m)
    rows = [("From", _address_cell(m["from"], "title")),
            ("To", _address_cell("Alice <%s>" % m["to"], "mailto"))]
    if m["cc"]:
        rows.append(("Cc", _address_cell(m["cc"], "compose")))
    rows.append(("Date", when.strftime("%H:%M:%S %Y-%m-%d")))
    head = "".join(f'<tr><th>{k}:</th><td>{v}</td></tr>' for k, v in rows)
    return _page(m["subject"], f'{_nav()}<h2 class="subject">{esc(m["subject"])}</h2>'
                 f'<table class="headers">{head}</table>'
                 f'<iframe src="{PREFIX}{name}/{m["id"]}/part/render/2" width="100%" '
                 'height="400"></iframe>')


def body_document(m):
    if m["html"]:
        return m["html"]
    text = "<br>\n".join(esc(line) for line in m["body"].split("\n"))
    return f"<html><body><div class=\"mail\">{text}</div></body></html>"


def route(h, path, fields):
    """Answers a request for a path under /m/."""
    rest = path[len(PREFIX):].strip("/")
    if rest == "":
        if h.command != "POST":
            h.send(login_page())
            return
        user, password = fields.get("user", ""), fields.get("pass", "")
        if fields.get("act") != "login" or h.site.users.get(user) != password:
            h.send(login_page("Invalid user name or password."))
            return
        token = secrets.token_hex(16)
        h.site.sessions[token] = user
        h.redirect(PREFIX + "folder/INBOX", {"Set-Cookie": f"DEMOSESSION={token}; Path=/; HttpOnly"})
        return
    user = h.user()
    if user is None:
        h.send(_page("Webmail", f'<p>Your session has expired.</p><p><a href="{PREFIX}">Sign in'
                     '</a></p>'))
        return
    parts = rest.split("/")
    inbox, trash = h.site.boxes[user], h.site.trash[user]
    if parts[0] == "folder" and len(parts) == 2 and parts[1] in ("INBOX", "Trash"):
        h.send(folder_page(parts[1], inbox if parts[1] == "INBOX" else trash))
        return
    if parts[0] == "logout":
        h.send(_page("Webmail", "<p>You have logged out.</p>"))
        return
    if parts[0] in ("INBOX", "Trash") and len(parts) >= 2:
        box = inbox if parts[0] == "INBOX" else trash
        m = next((x for x in box if x["id"] == parts[1]), None)
        if m is not None and len(parts) == 2:
            h.send(message_page(parts[0], m))
            return
        if m is not None and parts[2:] == ["part", "render", "2"]:
            h.send(body_document(m))
            return
        if m is not None and parts[2:] == ["delete"] and parts[0] == "INBOX":
            h.record("")
            with h.site.lock:
                h.site.boxes[user] = [x for x in inbox if x["id"] != m["id"]]
                trash.append(m)
            h.redirect(PREFIX + "folder/INBOX")
            return
    h.send(_page("Webmail", "<h1>Not found</h1>"), status=404)
