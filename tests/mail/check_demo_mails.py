#!/usr/bin/env python3
"""Composes the demo messages with the driver and reads every mail back with the email
package: header values, text and HTML parts, attachments byte for byte, encoded names,
Base64 line lengths and the boundary form."""
import email
import email.header
import email.message
import email.policy
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value)))


def own_parts(msg):
    """The parts of the mail itself: a forwarded message is one part, not looked into."""
    yield msg
    if msg.is_multipart() and msg.get_content_type() != "message/rfc822":
        for part in msg.get_payload():
            yield from own_parts(part)


def check(path, want, problems):
    raw = path.read_bytes()
    msg = email.message_from_bytes(raw, policy=email.policy.compat32)
    def expect(cond, what):
        if not cond:
            problems.append(f"{want['name']}: {what}")
    for line in raw.split(b"\r\n"):
        expect(len(line) <= 998, "a line longer than 998 bytes")
    expect(b"\n" not in raw.replace(b"\r\n", b""), "a bare line feed")
    expect(decoded(msg["Subject"]) == want["subject"], f"subject {decoded(msg['Subject'])!r}")
    expect(decoded(msg["From"]) == want["from"], f"from {decoded(msg['From'])!r}")
    expect(msg["Date"] == want["date"], f"date {msg['Date']!r}")
    expect(msg["MIME-Version"] == "1.0", "MIME-Version")
    expect(msg["X-Build-By"], "X-Build-By")
    expect(msg.is_multipart() == want["multipart"], "multipart or not")
    if msg.is_multipart():
        expect(re.fullmatch(r"-{20}[0-9a-f]{8}[0-9A-F]{8}", msg.get_boundary() or ""),
               f"boundary {msg.get_boundary()!r}")
    texts = [p for p in own_parts(msg) if p.get_content_type() == "text/plain"]
    htmls = [p for p in own_parts(msg) if p.get_content_type() == "text/html"]
    if want["text"]:
        expect(len(texts) == 1, "one text/plain part")
        if texts:
            body = texts[0].get_payload(decode=True).decode(texts[0].get_content_charset())
            expect(body.replace("\r\n", "\n") == want["text"], f"text {body!r}")
    if want["html"]:
        expect(len(htmls) == 1, "one text/html part")
        if htmls:
            expect(htmls[0].get_content_charset() == want["html_charset"],
                   f"html charset {htmls[0].get_content_charset()!r}")
            body = htmls[0].get_payload(decode=True).decode(htmls[0].get_content_charset())
            expect(want["html"] in body, f"html {body!r}")
    parts = [p for p in own_parts(msg) if p.get_content_disposition() == "attachment"]
    messages = want.get("messages", [])
    expect(len(parts) == len(want["attachments"]) + len(messages), f"{len(parts)} attachments")
    # Parts follow the links' match scores, not the page order.
    by_name = {decoded(p.get_filename()): p for p in parts}
    for att in want["attachments"]:
        part = by_name.get(att["name"])
        expect(part is not None, f"no attachment named {att['name']!r}")
        if part is None:
            continue
        expect(decoded(part.get_param("name")) == att["name"], "name parameter")
        expect(part.get_payload(decode=True) == bytes.fromhex(att["hex"]),
               f"content of {att['name']}")
        lines = part.get_payload().strip("\r\n").split("\r\n")
        expect(all(len(l) == 76 for l in lines[:-1]) and len(lines[-1]) <= 76,
               f"Base64 lines of {att['name']}")
    # A forwarded mail is a message/rfc822 part in 7bit or 8bit, whose payload reads as
    # that mail.
    for fwd in messages:
        part = by_name.get(fwd["name"])
        expect(part is not None, f"no forwarded mail named {fwd['name']!r}")
        if part is None:
            continue
        expect(part.get_content_type() == "message/rfc822",
               f"{fwd['name']} is {part.get_content_type()}")
        expect(part["Content-Transfer-Encoding"] in ("7bit", "8bit"),
               f"encoding of {fwd['name']}: {part['Content-Transfer-Encoding']!r}")
        inner = part.get_payload()
        expect(isinstance(inner, list) and len(inner) == 1 and
               isinstance(inner[0], email.message.Message), f"payload of {fwd['name']}")
        if not isinstance(inner, list) or not inner:
            continue
        # Raw 8-bit header bytes come back as "unknown-8bit" pieces; they are UTF-8 here.
        pieces = email.header.decode_header(inner[0]["Subject"] or "")
        subject = "".join(p.decode("utf-8") if isinstance(p, bytes) else p for p, _ in pieces)
        expect(subject == fwd["subject"], f"inner subject {subject!r}")
        expect(inner[0]["From"] == fwd["from"], f"inner from {inner[0]['From']!r}")


def main():
    driver = pathlib.Path(sys.argv[1])
    dist = os.environ.get("DIST", "")
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        tables = pathlib.Path(dist) / "charset"
        if (tables / "iso2022jp.ctb").exists():
            (work / "charset").symlink_to(tables)
        out = work / "out"
        out.mkdir()
        env = dict(os.environ, TMP=str(work), TZ="UTC")
        run = subprocess.run([str(driver), str(out)], cwd=work, env=env, timeout=120)
        problems = []
        if run.returncode != 0:
            problems.append(f"driver exit code {run.returncode}")
        cases = sorted(out.glob("*.json"))
        if len(cases) < 6:
            problems.append(f"only {len(cases)} cases composed")
        for case in cases:
            want = json.loads(case.read_text())
            mail = case.with_suffix(".eml")
            if not want["composed"] or not mail.exists():
                problems.append(f"{want['name']}: not composed")
                continue
            check(mail, want, problems)
        for p in problems:
            print("FAIL", p)
        print(f"{len(cases)} demo mails checked, {len(problems)} problems")
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
