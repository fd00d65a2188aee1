#!/usr/bin/env python3
"""Round trips through textconv against Python's own codecs, for every table charset
and the table-free ones: Python's bytes decode to Python's text, and the text encodes
back to Python's bytes. Usage: charset_roundtrip_test.py TEXTCONV (DIST in the env)."""
import os
import subprocess
import sys
import tempfile

JAPANESE = ("メールの件名：「今日の会議」について。ひらがな、カタカナ、漢字（東京・大阪）。"
            "ＡＢＣ１２３ 〒100-0001\r\nabc <b>太字</b> ー〜\r\n")
SAMPLES = [
    ("SHIFT_JIS", "shift_jis", JAPANESE + "ｶﾀｶﾅ"),
    ("SHIFT-JIS", "shift_jis", JAPANESE),
    ("X-SJIS", "shift_jis", JAPANESE),
    ("EUC-JP", "euc_jp", JAPANESE + "ｶﾀｶﾅ"),
    ("X-EUC-JP", "euc_jp", JAPANESE),
    ("ISO-2022-JP", "iso2022_jp", JAPANESE),
    ("GB2312", "gb2312", "简体中文邮件：今天的会议在北京举行。电子邮件地址 a@b.cn\r\n"),
    ("BIG5", "big5", "繁體中文郵件：今天的會議在臺北舉行。電子郵件 x@y.tw\r\n"),
    ("UTF-8", "utf-8", JAPANESE + "é 😀 Ω\r\n"),
    ("ISO-8859-1", "cp1252", "Grüße, café – “quoted” €5\r\n"),
    ("WINDOWS-1252", "cp1252", "Œuvre ‰ Š ž Ÿ\r\n"),
]


def run(textconv, dist, *args):
    return subprocess.run([textconv, "-C", dist, *args], capture_output=True).returncode


def main():
    textconv, dist = sys.argv[1], os.environ["DIST"]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        src, u16, back = (os.path.join(tmp, n) for n in ("src", "u16", "back"))
        for name, codec, text in SAMPLES:
            data = text.encode(codec)
            with open(src, "wb") as f:
                f.write(data)
            ok = run(textconv, dist, "decode", name, src, u16) == 0
            decoded = open(u16, "rb").read().decode("utf-16-le") if ok else None
            ok = ok and run(textconv, dist, "encode", name, u16, back) == 0
            encoded = open(back, "rb").read() if ok else None
            if decoded != text or encoded != data:
                failures += 1
                print(f"FAIL {name}: decoded {decoded!r}\n  encoded {encoded!r}\n  expected {data!r}")
            else:
                print(f"ok   {name} ({len(data)} bytes)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
