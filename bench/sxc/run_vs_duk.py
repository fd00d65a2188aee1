#!/usr/bin/env python3
"""Run time of the suite on tools/jsrun (exe/sxc + the machine) against duk on the
same sources in the same run. Each figure is the best of several whole-process runs;
the jsrun figure includes the compile. "net" subtracts each program's start-up (the
best time of an empty script). Usage: run_vs_duk.py JSRUN SUITE_DIR [ROUNDS]"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

jsrun, suite = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
duk = shutil.which("duk")
if not duk:
    sys.exit("duk not found (Debian package duktape)")


def best(argv):
    times, out = [], None
    for _ in range(rounds):
        t = time.perf_counter()
        p = subprocess.run(argv, capture_output=True, timeout=600)
        times.append(time.perf_counter() - t)
        out = (p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"))
    return min(times) * 1000, out


with tempfile.NamedTemporaryFile("w", suffix=".js") as empty:
    empty.write("\n")
    empty.flush()
    base_j, _ = best([jsrun, empty.name])
    base_d, _ = best([duk, empty.name])
print("start-up: jsrun %.1f ms, duk %.1f ms" % (base_j, base_d))
print("%-16s %9s %9s %7s %9s  %s" % ("script", "jsrun ms", "duk ms", "ratio", "net ratio", "same output"))
for name in sorted(os.listdir(suite)):
    if not name.endswith(".js"):
        continue
    path = os.path.join(suite, name)
    tj, (cj, oj, ej) = best([jsrun, path])
    td, (cd, od, ed) = best([duk, path])
    if cj != 0:
        print("%-16s %9s %9.1f  jsrun failed: %s" % (name, "-", td, ej.strip()[:60]))
        continue
    net = (tj - base_j) / max(td - base_d, 0.1)
    print("%-16s %9.1f %9.1f %7.2f %9.2f  %s" % (name, tj, td, tj / td, net, oj == od))
