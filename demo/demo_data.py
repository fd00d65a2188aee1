"""The demo site's mail: a fixed, realistic mailbox per user."""
import copy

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


def mailbox(user):
    count = 23 if user == "alice" else 3
    return [copy.deepcopy(_message(n)) for n in range(count)]


def find(box, message_id):
    for m in box:
        if m["id"] == message_id:
            return m
    return None
