#!/usr/bin/env python3
"""Times textconv against iconv on the same files, whole processes, interleaved rounds.

Decoding and encoding of a Shift_JIS text and of the same text in UTF-8; prints the
median wall time of each tool and their ratio (textconv / iconv), and checks that both
produce the same bytes."""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def sample_text(megabytes):
    """Japanese prose with ASCII markup, as a web-mail page mixes them."""
    rng = random.Random(6)
    pool = [chr(c) for c in range(0x3041, 0x3094)] + [chr(c) for c in range(0x30A1, 0x30F7)]
    for lead in range(0x88, 0x98):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                pool.append(bytes([lead, trail]).decode("shift_jis"))
            except UnicodeDecodeError:
                pass
    pool += list("、。「」（）・ー")
    words = ["<td>", "</td>", "<a href=\"/mail/read?id=", "\">", "</a>", "From:", " ", "\r\n"]
    parts, size = [], 0
    target = megabytes * 1024 * 1024
    while size < target:
        if rng.random() < 0.3:
            piece = rng.choice(words) + str(rng.randrange(100000))
            size += len(piece)
        else:
            piece = "".join(rng.choice(pool) for _ in range(rng.randrange(4, 40)))
            size += 2 * len(piece)
        parts.append(piece)
    return "".join(parts)


def run(argv, stdin=None, stdout=None):
    start = time.perf_counter()
    subprocess.run(argv, stdin=stdin, stdout=stdout, check=True)
    return time.perf_counter() - start


def timed(argv, rounds, redirect=None):
    samples = []
    for _ in range(rounds):
        if redirect:
            with open(redirect[0], "rb") as i, open(redirect[1], "wb") as o:
                samples.append(run(argv, stdin=i, stdout=o))
        else:
            samples.append(run(argv))
    return statistics.median(samples)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--textconv", required=True)
    ap.add_argument("--dist", required=True)
    ap.add_argument("--mb", type=int, default=10)
    ap.add_argument("--rounds", type=int, default=7)
    args = ap.parse_args()

    text = sample_text(args.mb)
    cases = [("SHIFT_JIS", "SHIFT_JIS", "shift_jis"), ("UTF-8", "UTF-8", "utf-8")]
    worst = 0.0
    with tempfile.TemporaryDirectory() as tmp:
        u16 = os.path.join(tmp, "text.u16")
        with open(u16, "wb") as f:
            f.write(text.encode("utf-16-le"))
        for ours, theirs, codec in cases:
            src = os.path.join(tmp, "text." + codec)
            with open(src, "wb") as f:
                f.write(text.encode(codec))
            mb = os.path.getsize(src) / 1e6
            a, b = os.path.join(tmp, "a.out"), os.path.join(tmp, "b.out")
            for direction in ("decode", "encode"):
                inp = src if direction == "decode" else u16
                pair = (theirs, "UTF-16LE") if direction == "decode" else ("UTF-16LE", theirs)
                ours_samples, iconv_samples = [], []
                for _ in range(args.rounds):  # interleaved, so both see the same machine
                    ours_samples.append(timed([args.textconv, "-C", args.dist, direction,
                                               ours, inp, a], 1))
                    iconv_samples.append(timed(["iconv", "-f", pair[0], "-t", pair[1]], 1,
                                               (inp, b)))
                t_ours = statistics.median(ours_samples)
                t_iconv = statistics.median(iconv_samples)
                same = open(a, "rb").read() == open(b, "rb").read()
                ratio = t_ours / t_iconv
                worst = max(worst, ratio)
                print(f"{direction} {ours:9} {mb:6.1f} MB  textconv {t_ours*1000:8.1f} ms  "
                      f"iconv {t_iconv*1000:8.1f} ms  ratio {ratio:4.2f}  "
                      f"{'same output' if same else 'OUTPUT DIFFERS'}")
    print(f"worst ratio {worst:.2f} (goal: at most 2.0)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
