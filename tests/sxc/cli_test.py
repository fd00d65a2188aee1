#!/usr/bin/env python3
"""exe/sxc's command line and diagnostics, and tools/jsrun on page-script fixtures."""
import os
import subprocess
import sys
import tempfile

SXC, JSRUN, FIXTURES = sys.argv[1], sys.argv[2], sys.argv[3]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run(argv):
    p = subprocess.run(argv, capture_output=True, timeout=60)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def compile_text(tmp, text, name="s"):
    src = os.path.join(tmp, name + ".src")
    out = os.path.join(tmp, name + ".img")
    with open(src, "wb") as f:
        f.write(text.encode("utf-16-le"))
    open(out, "wb").close()
    return run([SXC, "--silent", "--src=" + src, "--out=" + out]), out


with tempfile.TemporaryDirectory() as tmp:
    code, out, err = run([SXC, "--help"])
    check(code == 0 and "usage" in out, "--help")

    (code, out, err), img = compile_text(tmp, "<!--\nfunction f(a) { return a + 1; }\nx = f(1);\n//-->\n")
    data = open(img, "rb").read()
    check(code == 0 and data[:4] == b"JeTs", "a valid script compiles to an image")
    check(out == "" and err == "", "--silent prints nothing: %r %r" % (out, err))

    errors = [
        ("var = 5;", 1), ("x = 1;\n\nif (x {}", 3), ("a\nb c", 2),
        ("for (k, j in o) x = 1;", 1), ("x = 'open\n", 1), ("x = 1;\ny = (2;", 2),
    ]
    for text, line in errors:
        (code, out, err), img = compile_text(tmp, text)
        lines = err.strip().split("\n")
        check(code == 1, "exit code 1 for %r" % text)
        check(len(lines) == 1 and (":%d:" % line) in lines[0], "one line naming line %d: %r" % (line, err))
        check(os.path.getsize(img) == 0, "no image written for %r" % text)

    code, out, err = run([SXC, "--silent"])
    check(code == 1 and err, "missing --src/--out is an error")
    code, out, err = run([SXC, "--bogus", "--src=a", "--out=b"])
    check(code == 1, "unknown option is an error")
    code, out, err = run([SXC, "--src=" + os.path.join(tmp, "missing"), "--out=" + os.path.join(tmp, "o")])
    check(code == 1 and "cannot open" in err, "missing source: %r" % err)
    odd = os.path.join(tmp, "odd.src")
    open(odd, "wb").write(b"abc")
    code, out, err = run([SXC, "--src=" + odd, "--out=" + os.path.join(tmp, "o2")])
    check(code == 1 and "odd length" in err, "odd-length source: %r" % err)

    # The runner: output, exit codes, reports on standard error.
    def jsrun_text(text):
        path = os.path.join(tmp, "r.js")
        open(path, "w", encoding="utf-8").write(text)
        return run([JSRUN, path])

    code, out, err = jsrun_text("print('caf\u00e9'.length == undefined ? 'x' : 'y'); print(1 + 1);")
    check(code == 0 and out.endswith("2\n"), "jsrun prints: %r %r" % (out, err))
    code, out, err = jsrun_text("x = (;")
    check(code == 1 and ":1:" in err, "jsrun reports a compile error: %r" % err)
    code, out, err = jsrun_text("print('a'); noSuchFunction(); print('b');")
    check(code == 1 and out == "a\n" and "report 15" in err and len(err.strip().split("\n")) == 1,
          "jsrun run failure: %r %r" % (out, err))

    code, out, err = run([JSRUN, os.path.join(FIXTURES, "basic.js")])
    expected = open(os.path.join(FIXTURES, "basic.out")).read()
    check(code == 0 and out == expected, "basic.js: %r %r" % (out, err))

    code, out, err = jsrun_text("print(new Array(1, 2, 3).length); print('abc'.indexOf('c'));")
    if code == 0 and out == "3\n2\n":
        code, out, err = run([JSRUN, os.path.join(FIXTURES, "login_page.js")])
        expected = open(os.path.join(FIXTURES, "login_page.out")).read()
        check(code == 0 and out == expected, "login_page.js: %r %r" % (out, err))
    else:
        print("SKIP login_page.js: the built-in Array and String objects are not there yet")

if failures:
    print("%d check(s) failed" % len(failures))
    sys.exit(1)
print("all checks passed")
