#!/usr/bin/env python3
"""--help of the helper programs: usage on standard output, exit 0, nothing created."""
import os
import subprocess
import tempfile
import unittest

DIST = os.path.abspath(os.environ.get("DIST", ""))


class HelperHelp(unittest.TestCase):
    def test_help_prints_usage_and_exits_0(self):
        cases = [("exe/pgf", "Usage: pgf --url=URL --out=RESULT"),
                 ("exe/rp", "Usage: rp --out=ARCHIVE.tar.gz"),
                 ("exe/sxc", "usage: sxc [--silent] [--list] --src=SOURCE --out=IMAGE"),
                 ("mq", "Usage: mq [--home DIR]")]
        for program, usage in cases:
            with tempfile.TemporaryDirectory() as tmp:
                env = dict(os.environ, TMP=tmp)
                env.pop("XDG_RUNTIME_DIR", None)
                r = subprocess.run([os.path.join(DIST, program), "--help"], cwd=tmp, env=env,
                                   capture_output=True, text=True, timeout=30)
                self.assertEqual(r.returncode, 0, program)
                self.assertTrue(r.stdout.startswith(usage), (program, r.stdout))
                self.assertEqual(r.stderr, "", program)
                self.assertEqual(os.listdir(tmp), [], program)  # no scratch folder made

    def test_rp_names_itself(self):
        env = dict(os.environ)
        for name in ("TMP", "TEMP", "TMPDIR"):
            env.pop(name, None)
        with tempfile.TemporaryDirectory() as work:
            r = subprocess.run([os.path.join(DIST, "exe/rp"), "a"], cwd=work, env=env,
                               capture_output=True, timeout=30)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"rp: Unknown destination", r.stdout)
        self.assertNotIn(b"rpak", r.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
