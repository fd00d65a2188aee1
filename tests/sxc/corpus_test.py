#!/usr/bin/env python3
"""The script corpus on tools/jsrun: each case prints exactly its expected.txt (what
duk prints; checked against duk too when it is installed), except the listed known
differences, which must still differ. A case may have a prelude.js, run before the script,
that stands in for the page's globals (window, document). Usage: corpus_test.py JSRUN CORPUS_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

jsrun, corpus = sys.argv[1], sys.argv[2]
duk = shutil.which("duk")
known = {}
with open(os.path.join(corpus, "KNOWN_DIFFERENCES"), encoding="utf-8") as f:
    for line in f:
        line = line.strip()
        if line and not line.startswith("#"):
            name, _, reason = line.partition(":")
            known[name.strip()] = reason.strip()

failures, same, cases = [], 0, 0


def run(argv):
    p = subprocess.run(argv, capture_output=True, timeout=120)
    return p.stdout.decode("utf-8", errors="replace")


for name in sorted(os.listdir(corpus)):
    folder = os.path.join(corpus, name)
    if not os.path.isdir(folder):
        continue
    cases += 1
    text = ""
    prelude = os.path.join(folder, "prelude.js")
    if os.path.exists(prelude):
        with open(prelude, encoding="utf-8") as f:
            text = f.read() + "\n"
    with open(os.path.join(folder, "script.js"), encoding="utf-8") as f:
        text += f.read()
    with open(os.path.join(folder, "driver.js"), encoding="utf-8") as f:
        text += "\n" + f.read()
    with open(os.path.join(folder, "expected.txt"), encoding="utf-8") as f:
        expected = f.read()
    with tempfile.NamedTemporaryFile("w", suffix=".js", delete=False) as t:
        t.write(text)
    try:
        if duk and run([duk, t.name]) != expected:
            failures.append("%s: expected.txt is not what duk prints" % name)
        matches = run([jsrun, t.name]) == expected
    finally:
        os.unlink(t.name)
    same += matches
    if name in known and matches:
        failures.append("%s: now prints what duk prints; remove it from KNOWN_DIFFERENCES" % name)
    elif name not in known and not matches:
        failures.append("%s: jsrun's output differs from expected.txt" % name)

print("%d of %d corpus cases print what duk prints" % (same, cases))
for f in failures:
    print("FAIL: " + f)
sys.exit(1 if failures else 0)
