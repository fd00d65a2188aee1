#!/usr/bin/env python3
"""The layer check: the real tree passes; planted upward and sideways includes fail."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(SOURCE, "scripts", "check_includes.py")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


def tree(files):
    root = tempfile.mkdtemp(prefix="layers-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class IncludeLayers(unittest.TestCase):
    def test_the_source_tree_points_down(self):
        r = run(SOURCE)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_planted_includes(self):
        cases = [
            # (what is planted, passes)
            ({"mq/core/a.cpp": '#include "mq/core/b.h"\n#include "common/x.h"\n'}, True),
            ({"mq/agent/a.cpp": '#include "mq/web/b.h"\n#include "mq/pop3/c.h"\n'}, True),
            ({"mq/core/a.cpp": '#include "mq/agent/agent_session.h"\n'}, False),  # up
            ({"mq/html/a.h": '  #  include "mq/web/browser.h"\n'}, False),         # up, spaced
            ({"mq/web/a.cpp": '#include "mq/list/list_pages.h"\n'}, False),        # sideways
            ({"common/a.cpp": '#include "mq/core/app.h"\n'}, False),
            ({"mq/script/builtins/a.cpp": '#include "mq/html/html_engine.h"\n'}, False),
            ({"tests/a.cpp": '#include "mq/shell/commands.h"\n'}, True),           # not layered
        ]
        for files, passes in cases:
            r = run(tree(files))
            self.assertEqual(r.returncode == 0, passes, f"{files}: {r.stdout}")
            if not passes:
                self.assertIn(next(iter(files)), r.stdout)


if __name__ == "__main__":
    unittest.main()
