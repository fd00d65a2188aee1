"""The demo site's mail: a fixed, realistic mailbox per user."""
import copy
import random

_SENDERS = [
    ("Carol Example", "carol@example.org"), ("Dave Builder", "dave@example.net"),
    ("Erin Ops", "erin@ops.example.com"), ("山田 太郎", "taro@example.jp"),
    ("Frank HTML", "frank@lab.example"), ("Grace Lists", "announce@lists.example.org"),
]
_SUBJECTS = [
    "Meeting notes for Tuesday", "Build 4711 failed", "Re: travel plans",
    "来週の打ち合わせについて", "Newsletter: March edition", "Invoice 2024-0042",
    "Weekend hiking?", "[announce] release 2.3", "Quarterly report draft",
    "Lunch on Friday", "Your parcel is on its way", "Photos from the trip",
]
_BODIES = [
    "Hello,\n\nhere are the notes from Tuesday.\n\n* budget approved\n* next review in May\n\nCarol",
    "The nightly build failed at step 3 (link).\nSee the log attached.\n\n-- \nbuild robot",
    "Hi,\n\nI booked the train for the 14th: departure 08:12, platform 4.\n\nDave",
    "山田です。\n来週の打ち合わせは火曜日の午後二時からでお願いします。\n場所は第三会議室です。",
]


def _message(n):
    name, address = _SENDERS[n % len(_SENDERS)]
    day = 28 - (n % 27)
    msg = {
        "id": f"m{1000 + n}",
        "from": f"{name} <{address}>",
        "from_name": name,
        "to": "alice@demo.localhost",
        "cc": "team@demo.localhost" if n % 4 == 1 else "",
        "date": f"{day:02d} Mar 2024 {8 + n % 10:02d}:{(7 * n) % 60:02d}:00",
        "subject": _SUBJECTS[n % len(_SUBJECTS)],
        "body": _BODIES[n % len(_BODIES)],
        "layout": "pre" if n % 2 == 0 else "br",
        "html": None,
        "attachments": [],
    }
    if n % 6 == 4:
        msg["html"] = ("<html><body><h1>March edition</h1><p>Read about <b>spring</b> "
                       "events.</p></body></html>")
    if n % 5 == 1:
        msg["attachments"].append({"name": "build-log.txt",
                                   "data": b"step 1 ok\nstep 2 ok\nstep 3 FAILED\n"})
    if n % 7 == 3:
        msg["attachments"].append({"name": "photo.png", "data": bytes(range(256)) * 4})
    return msg


def _owned(user, n):
    """Message n of another user's mailbox: its subject and body name the owner."""
    msg = _message(n)
    msg["id"] = f"{user}-{1000 + n}"
    msg["to"] = f"{user}@demo.localhost"
    msg["subject"] = f"[{user}] {msg['subject']}"
    msg["body"] = f"{msg['body']}\n\n(for {user} only)"
    return msg


def _same_rows(user):
    """Four mails that a list shows alike: one sender, subject and date."""
    box = []
    for n in range(4):
        msg = _owned(user, 0)
        msg["id"] = f"{user}-same-{n}"
        msg["body"] = f"Daily report number {n + 1}.\n\n(for {user} only)"
        box.append(msg)
    return box


def _many_parts(user):
    """One mail with three attachments, each linked twice on its page."""
    msg = _owned(user, 0)
    msg["id"] = f"{user}-parts"
    msg["link_twice"] = True
    msg["attachments"] = [{"name": f"part-{k}.txt", "data": f"part {k} of 3\n".encode()}
                          for k in range(1, 4)]
    return [msg, _owned(user, 2)]


def _broken_part(user):
    """A mail whose attachment the site cannot send (500), and a plain one."""
    msg = _owned(user, 1)
    msg["id"] = f"{user}-broken"
    msg["attachments"] = [{"name": "lost.txt", "data": b"never sent\n", "fails": True}]
    return [msg, _owned(user, 2)]


BIG_ATTACHMENT_BYTES = 20 << 20


def big_attachment():
    """The big users' attachment: 20 MiB that do not compress, the same on every call."""
    return random.Random(20).randbytes(BIG_ATTACHMENT_BYTES)


def _big_part(user):
    """A mail with a 20 MiB attachment, and a plain one."""
    msg = _owned(user, 0)
    msg["id"] = f"{user}-big"
    msg["attachments"] = [{"name": "big.bin", "data": big_attachment()}]
    return [msg, _owned(user, 2)]


def mailbox(user):
    """alice and bob have the classic demo mailboxes; every other user gets one of their
    own, chosen by the name's start: "same" (equal rows), "parts" (an attachment linked
    twice, three of them), "broken" (an attachment that fails), "big" (a 20 MiB
    attachment), else three mails."""
    if user in ("alice", "bob"):
        count = 23 if user == "alice" else 3
        return [copy.deepcopy(_message(n)) for n in range(count)]
    for prefix, make in (("same", _same_rows), ("parts", _many_parts), ("broken", _broken_part),
                         ("big", _big_part)):
        if user.startswith(prefix):
            return make(user)
    return [_owned(user, n) for n in range(3)]


def find(box, message_id):
    for m in box:
        if m["id"] == message_id:
            return m
    return None
