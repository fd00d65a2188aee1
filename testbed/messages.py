"""The test mailbox: a varied, fixed set of RFC 822 messages and what each one holds.

Every message is built here byte for byte (LF line ends, as Maildir files have them), so
the manifest can say exactly what a faithful reader must get back: addresses, decoded
subject, date, text bodies and attachment bytes.
"""
import base64
import binascii
import datetime
import hashlib
import quopri
import random
import struct
import zlib

DOMAIN = "lab.example"
OWNER = ("Test Bed", "bmtest@" + DOMAIN)
FIRST_DATE = datetime.datetime(2024, 3, 18, 8, 1, 0, tzinfo=datetime.timezone.utc)
STEP = datetime.timedelta(hours=3, minutes=17, seconds=11)
ZONES = [0, 60, 540, -300, 330, -480, 120]       # minutes east of UTC, used in turn
LIST_PAGE = 10                                    # rows per list page on a fresh account
DEFAULT_COUNT = 36                                # enough for four list pages


# ---- encodings ---------------------------------------------------------------------

def b_word(text, charset="UTF-8"):
    """One RFC 2047 B encoded-word."""
    data = text.encode(charset)
    return "=?%s?B?%s?=" % (charset, base64.b64encode(data).decode("ascii"))


def q_word(text, charset="UTF-8"):
    """One RFC 2047 Q encoded-word."""
    out = []
    for byte in text.encode(charset):
        ch = chr(byte)
        if ch == " ":
            out.append("_")
        elif ch.isalnum() and byte < 128:
            out.append(ch)
        else:
            out.append("=%02X" % byte)
    return "=?%s?Q?%s?=" % (charset, "".join(out))


def b_words(text, chunk, word=b_word, charset="UTF-8"):
    """Several encoded-words of chunk characters each, folded one per line."""
    parts = [word(text[i:i + chunk], charset) for i in range(0, len(text), chunk)]
    return "\n ".join(parts)


def fold(text, width=70):
    """Folds a header value at the last blank before width (unfolding restores it)."""
    cut = text.rfind(" ", 0, width)
    return text if cut <= 0 else text[:cut] + "\n" + text[cut:]


def b64_lines(data):
    text = base64.b64encode(data).decode("ascii")
    return "\n".join(text[i:i + 76] for i in range(0, len(text), 76)) + "\n"


def qp(data):
    return quopri.encodestring(data).decode("ascii").replace("\r\n", "\n")


def address(name, addr, encoded=None):
    if not name:
        return addr
    return "%s <%s>" % (encoded or name, addr)


# ---- attachment payloads -----------------------------------------------------------

def png_1x1():
    def chunk(kind, data):
        crc = binascii.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)
    ihdr = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)
    idat = zlib.compress(b"\x00\xff\x80\x00")
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


def fake_pdf(seed, size):
    rng = random.Random(seed)
    body = bytes(rng.randrange(256) for _ in range(size))
    return b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n" + body + b"\n%%EOF\n"


# ---- one message -------------------------------------------------------------------

class Mail:
    """Header lines and body text of one message, plus what the manifest records."""

    def __init__(self, kind, subject, subject_header=None):
        self.kind = kind
        self.subject = subject
        self.subject_header = subject if subject_header is None else subject_header
        self.sender = ("Alice Example", "alice@" + DOMAIN, None)
        self.to = [(OWNER[0], OWNER[1], None)]
        self.cc = []
        self.reply_to = []
        self.extra = []                  # further header lines, in order
        self.content = []                # header lines of the top-level entity
        self.body = ""
        self.text = None                 # the decoded text a reader should show
        self.html = None
        self.attachments = []

    def plain(self, text, charset="us-ascii", encoding="7bit", data=None):
        self.content = ["Content-Type: text/plain; charset=%s" % charset,
                        "Content-Transfer-Encoding: %s" % encoding]
        self.body = data if data is not None else text
        self.text = text
        return self

    def attach(self, name, ctype, data, disposition_name=None, type_name=None):
        self.attachments.append({"filename": name, "content_type": ctype, "size": len(data),
                                 "sha256": hashlib.sha256(data).hexdigest()})
        ct = "Content-Type: " + ctype
        if type_name:
            ct += '; name="%s"' % type_name
        cd = "Content-Disposition: attachment"
        if disposition_name:
            cd += "; " + disposition_name
        else:
            cd += '; filename="%s"' % name
        return "%s\nContent-Transfer-Encoding: base64\n%s\n\n%s" % (ct, cd, b64_lines(data))


def multipart(mail, subtype, boundary, parts, preamble="This is a multi-part message in MIME format.\n"):
    mail.content = ['Content-Type: multipart/%s; boundary="%s"' % (subtype, boundary)]
    body = preamble + "\n"
    for part in parts:
        body += "--%s\n%s\n" % (boundary, part.rstrip("\n") + "\n")
    mail.body = body + "--%s--\n" % boundary


def text_part(text, charset="us-ascii", encoding="7bit", data=None):
    return "Content-Type: text/plain; charset=%s\nContent-Transfer-Encoding: %s\n\n%s" % (
        charset, encoding, data if data is not None else text)


# ---- the set -----------------------------------------------------------------------

HTML_PAGE = ("<html><head><title>Newsletter</title><style>p {color: red}</style></head>\n"
             "<body><h1>March news</h1>\n<p>Read <a href=\"http://www.example.com/news\">"
             "the full story</a> &amp; more.</p>\n<script>alert(1)</script></body></html>\n")

DOT_TEXT = ("Lines that hold only dots follow.\n.\n..\n...\n.x\nFrom the start of a line\n"
            "The end.\n")

LONG_LINE = ("This line is deliberately much longer than the eighty-odd characters a web page "
             "shows on one line, so the site has to wrap it somewhere in the middle.\n")


def varied_mails():
    mails = []

    m = Mail("plain", "Plain text greeting")
    m.plain("Hello,\n\nthis is a plain text message.\nIt has <b>markup-like</b> text & "
            "\"quotes\", and a link: http://www.example.com/page?a=1&b=2\n\n-- \nAlice\n")
    mails.append(m)

    m = Mail("dot_lines", "Lines of dots")
    m.plain(DOT_TEXT)
    m.sender = ("Dot Tester", "dots@" + DOMAIN, None)
    mails.append(m)

    m = Mail("html_only", "HTML-only newsletter")
    m.sender = ("Frank HTML", "frank@" + DOMAIN, None)
    m.content = ["Content-Type: text/html; charset=us-ascii", "Content-Transfer-Encoding: 7bit"]
    m.body = HTML_PAGE
    m.html = HTML_PAGE
    mails.append(m)

    m = Mail("alternative", "Alternative parts")
    text = "The plain alternative of this message.\n"
    html = "<html><body><p>The <b>HTML</b> alternative of this message.</p></body></html>\n"
    m.text, m.html = text, html
    multipart(m, "alternative", "alt-boundary-1", [
        text_part(text),
        "Content-Type: text/html; charset=us-ascii\nContent-Transfer-Encoding: 7bit\n\n" + html])
    mails.append(m)

    m = Mail("one_attachment", "Quarterly report attached")
    text = "The report is attached.\n"
    m.text = text
    pdf = fake_pdf(1, 1800)
    multipart(m, "mixed", "mix-boundary-1",
              [text_part(text), m.attach("report-2024-Q1.pdf", "application/pdf", pdf)])
    mails.append(m)

    m = Mail("two_attachments", "Two attachments: image and notes")
    text = "An image and some notes.\n"
    m.text = text
    notes = b"Note one.\nNote two: caf\xc3\xa9.\n"
    multipart(m, "mixed", "mix-boundary-2", [
        text_part(text),
        m.attach("pixel.png", "image/png", png_1x1(), type_name="pixel.png"),
        m.attach("notes.txt", "text/plain", notes)])
    mails.append(m)

    m = Mail("non_ascii_filename", "Bericht mit Umlaut-Dateiname")
    text = "Im Anhang der Bericht.\n"
    m.text = text
    name = "Bericht_Übersicht.pdf"
    star = "filename*=UTF-8''" + "".join(
        c if c.isascii() and (c.isalnum() or c in "._-") else "".join("%%%02X" % b for b in c.encode())
        for c in name)
    multipart(m, "mixed", "mix-boundary-3", [
        text_part(text),
        m.attach(name, "application/pdf", fake_pdf(2, 900), disposition_name=star)])
    mails.append(m)

    m = Mail("german_utf8", "Grüße aus München – Übergrößen", None)
    m.subject_header = b_words(m.subject, 12, q_word)
    m.sender = ("Jürgen Müller", "juergen@" + DOMAIN, b_word("Jürgen Müller"))
    text = "Schöne Grüße aus München!\nÄrger über Öl und Süßes: ß, ä, ö, ü.\n"
    m.plain(text, "UTF-8", "quoted-printable", qp(text.encode("utf-8")))
    mails.append(m)

    m = Mail("japanese_utf8", "日本語の件名テスト")
    m.subject_header = b_word(m.subject)
    m.sender = ("山田太郎", "yamada@" + DOMAIN, b_word("山田太郎"))
    text = "こんにちは。\nこれは日本語のテストメールです。\n"
    m.plain(text, "UTF-8", "base64", b64_lines(text.encode("utf-8")))
    mails.append(m)

    m = Mail("iso_2022_jp", "ISO-2022-JPの件名")
    m.subject_header = b_word(m.subject, "ISO-2022-JP")
    m.sender = ("鈴木花子", "suzuki@" + DOMAIN, b_word("鈴木花子", "ISO-2022-JP"))
    text = "JISコードのメール本文です。\n二行目。\n"
    m.plain(text, "ISO-2022-JP", "7bit", text.encode("iso-2022-jp").decode("ascii"))
    mails.append(m)

    m = Mail("latin1_qp", "Café crème à la française")
    m.subject_header = q_word(m.subject, "ISO-8859-1")
    m.sender = ("François Lefèvre", "francois@" + DOMAIN, q_word("François Lefèvre", "ISO-8859-1"))
    text = "Voilà le café crème, déjà prêt.\nGarçon, l'addition s'il vous plaît !\n"
    m.plain(text, "ISO-8859-1", "quoted-printable", qp(text.encode("iso-8859-1")))
    mails.append(m)

    long_subject = ("A very long subject line that goes on and on well past the width of the "
                    "list column and has to be folded in the header")
    m = Mail("long_subject", long_subject, fold(long_subject))
    m.plain("A message with a long, folded subject.\n" + LONG_LINE)
    mails.append(m)

    ja_long = "とても長い日本語の件名がここにあります。複数のエンコード語に分かれています。日本語"
    m = Mail("long_japanese_subject", ja_long)
    m.subject_header = b_words(ja_long, 12)
    m.sender = ("山田太郎", "yamada@" + DOMAIN, b_word("山田太郎"))
    m.plain("長い件名のメール。\n", "UTF-8", "8bit")
    mails.append(m)

    m = Mail("empty_subject", "")
    m.plain("This message has an empty subject.\n")
    m.sender = ("", "nobody-name@" + DOMAIN, None)
    mails.append(m)

    m = Mail("several_recipients", "Meeting with everyone")
    m.to = [(OWNER[0], OWNER[1], None), ("Bob Builder", "bob@" + DOMAIN, None),
            ("", "carol@" + DOMAIN, None)]
    m.cc = [("Dave Cc", "dave@" + DOMAIN, None), ("Eve Müller", "eve@" + DOMAIN, b_word("Eve Müller"))]
    m.reply_to = [("Meeting Desk", "desk@" + DOMAIN, None)]
    m.plain("Let us meet on Monday at 10:00.\n")
    mails.append(m)

    m = Mail("flowed", "Flowed text")
    m.plain("This paragraph is sent as format=flowed, so its soft line \nbreaks can be "
            "joined by the reader.\n\n> A quoted line.\n")
    m.content[0] += "; format=flowed"
    mails.append(m)

    m = Mail("forwarded_rfc822", "Fwd: Plain text greeting")
    text = "Forwarding the message below.\n"
    m.text = text
    inner = ("From: Alice Example <alice@%s>\nTo: Test Bed <%s>\nSubject: Inner message\n"
             "Date: Mon, 18 Mar 2024 07:00:00 +0000\nMIME-Version: 1.0\n"
             "Content-Type: text/plain; charset=us-ascii\n\nThe inner message body.\n"
             % (DOMAIN, OWNER[1]))
    m.attachments.append({"filename": None, "content_type": "message/rfc822",
                          "size": len(inner), "sha256": hashlib.sha256(inner.encode()).hexdigest()})
    multipart(m, "mixed", "mix-boundary-4", [
        text_part(text), "Content-Type: message/rfc822\nContent-Disposition: attachment\n\n" + inner])
    mails.append(m)

    m = Mail("long_lines", "Long lines that the site re-wraps")
    m.plain(LONG_LINE * 3)
    mails.append(m)
    return mails


def filler(n):
    m = Mail("filler", "Filler message %d" % n)
    m.sender = ("List Sender %d" % (n % 5), "sender%d@%s" % (n % 5, DOMAIN), None)
    return m.plain("Filler body number %d.\n" % n)


def mailbox(count=DEFAULT_COUNT):
    """The mails of the test mailbox, the varied ones first, padded with fillers."""
    mails = varied_mails()
    n = 1
    while len(mails) < count:
        mails.append(filler(n))
        n += 1
    return mails


# ---- rendering ---------------------------------------------------------------------

def rfc2822_date(when, zone_minutes):
    zone = datetime.timezone(datetime.timedelta(minutes=zone_minutes))
    local = when.astimezone(zone)
    return local.strftime("%a, %d %b %Y %H:%M:%S ") + "%s%02d%02d" % (
        "-" if zone_minutes < 0 else "+", abs(zone_minutes) // 60, abs(zone_minutes) % 60)


def render(mail, index, host):
    """The message bytes and its manifest entry; index orders the dates."""
    when = FIRST_DATE + STEP * index
    date = rfc2822_date(when, ZONES[index % len(ZONES)])
    msgid = "<testbed-%03d.%s@%s>" % (index, mail.kind, DOMAIN)
    lines = ["Return-Path: <%s>" % mail.sender[1],
             "From: " + address(*mail.sender),
             "To: " + ", ".join(address(*a) for a in mail.to)]
    if mail.cc:
        lines.append("Cc: " + ", ".join(address(*a) for a in mail.cc))
    if mail.reply_to:
        lines.append("Reply-To: " + ", ".join(address(*a) for a in mail.reply_to))
    lines += ["Subject: " + mail.subject_header if mail.subject_header else "Subject:",
              "Date: " + date, "Message-ID: " + msgid, "MIME-Version: 1.0"]
    lines += mail.content + mail.extra
    data = ("\n".join(lines) + "\n\n" + mail.body).encode("utf-8")

    def people(items):
        return [{"name": name, "addr": addr} for name, addr, _ in items]

    entry = {
        "index": index, "kind": mail.kind, "message_id": msgid,
        "from": people([mail.sender])[0], "to": people(mail.to), "cc": people(mail.cc),
        "reply_to": people(mail.reply_to), "subject": mail.subject,
        "date_header": date, "date_utc": when.strftime("%Y-%m-%dT%H:%M:%SZ"),
        "unix_time": int(when.timestamp()), "text": mail.text, "html": mail.html,
        "attachments": mail.attachments, "size": len(data),
        "sha256": hashlib.sha256(data).hexdigest(),
        "file": "%d.M%06dP%d.%s" % (int(when.timestamp()), index, 4000 + index, host),
    }
    return data, entry
