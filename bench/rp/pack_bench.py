#!/usr/bin/env python3
"""Packs a mixed file with exe/rp and with `tar -cf - FILE | gzip -9 > OUT`, alternating
the two, and reports the median times, their ratio and rp's peak resident size.

usage: pack_bench.py RP [--mb 200] [--rounds 5] [--large-mb 0]
--large-mb N also packs an N MB sparse file once and reports time and peak memory."""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

SEGMENT = 1 << 20


def mixed_file(path, mb, seed=1102):
    """Text, log lines, random bytes and zero runs in 1 MB segments, like a report folder
    with logs, saved pages and attachments. Deterministic for a given size and seed."""
    rng = random.Random(seed)
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 11)))
             for _ in range(3000)]
    pool = " ".join(rng.choices(words, k=1_500_000)).encode()
    with open(path, "wb") as f:
        for i in range(mb):
            kind = rng.random()
            if kind < 0.55:
                at = rng.randrange(len(pool) - SEGMENT)
                f.write(pool[at:at + SEGMENT])
            elif kind < 0.70:
                lines = []
                size = 0
                while size < SEGMENT:
                    line = b"2026-12-22 %02d:%02d:%02d INF msg %d fetched %d bytes\r\n" % (
                        rng.randrange(24), rng.randrange(60), rng.randrange(60),
                        rng.randrange(10**6), rng.randrange(10**7))
                    lines.append(line)
                    size += len(line)
                f.write(b"".join(lines)[:SEGMENT])
            elif kind < 0.90:
                f.write(rng.randbytes(SEGMENT))
            else:
                f.write(bytes(SEGMENT))


def timed(argv, cwd, env=None):
    """Wall time and peak resident size (KB) of one command run under /usr/bin/time."""
    start = time.perf_counter()
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return time.perf_counter() - start, int(p.stderr.split()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("rp")
    ap.add_argument("--mb", type=int, default=200)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--large-mb", type=int, default=0)
    args = ap.parse_args()
    rp = os.path.abspath(args.rp)

    work = tempfile.mkdtemp(prefix="rp-bench.")
    try:
        scratch = os.path.join(work, "tmp")
        os.mkdir(scratch, 0o700)
        env = dict(os.environ, TMP=scratch)
        mixed_file(os.path.join(work, "mixed.bin"), args.mb)
        # The file name is passed as $1, never spliced into the shell text.
        pipeline = ["bash", "-c", 'tar -cf - "$1" | gzip -9 > ref.tar.gz', "bench", "mixed.bin"]
        rp_times, ref_times, rp_rss = [], [], []
        for _ in range(args.rounds):
            t, rss = timed([rp, "--out=rp.tgz", "mixed.bin"], work, env)
            rp_times.append(t)
            rp_rss.append(rss)
            ref_times.append(timed(pipeline, work)[0])
        rp_med, ref_med = statistics.median(rp_times), statistics.median(ref_times)
        size = lambda name: os.path.getsize(os.path.join(work, name))
        print(f"mixed file: {args.mb} MB, {args.rounds} rounds")
        print(f"rp:         median {rp_med:.2f} s, output {size('rp.tgz')} bytes, "
              f"peak RSS {max(rp_rss)} KB")
        print(f"tar|gzip -9 median {ref_med:.2f} s, output {size('ref.tar.gz')} bytes")
        print(f"time ratio rp / (tar|gzip -9): {rp_med / ref_med:.3f}")

        if args.large_mb:
            big = os.path.join(work, "big.bin")
            with open(big, "wb") as f:
                f.truncate(args.large_mb * SEGMENT + 513)
            t, rss = timed([rp, "--out=big.tgz", "big.bin"], work, env)
            print(f"sparse file {args.large_mb} MB + 513 bytes: {t:.2f} s, peak RSS {rss} KB")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
