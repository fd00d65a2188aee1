#!/usr/bin/env python3
"""Fails when a source folder includes a header of a folder above it, or of another
folder on its own level: includes point down the layers only.

Usage: check_includes.py [ROOT]   (ROOT: the source tree, default: this script's tree)
"""
import os
import re
import sys

# Lowest first. Folders on one level may not include each other.
LEVELS = [
    ["platform"],
    ["common"],
    ["pgf", "rp"],
    ["mq/core"],
    ["mq/text"],
    ["mq/script"],
    ["sxc"],          # writes the script machine's image format (mq/script headers)
    ["mq/html"],
    ["mq/web", "mq/list", "mq/mail"],
    ["mq/pop3"],
    ["mq/agent", "mq/settings"],
    ["mq/shell"],
]
LEVEL = {folder: n for n, row in enumerate(LEVELS) for folder in row}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The layered folder a path lies in, or None (tests, tools, bench, ...)."""
    for folder in sorted(LEVEL, key=len, reverse=True):
        if path == folder or path.startswith(folder + "/"):
            return folder
    return None


def violations(root):
    found = []
    for folder in LEVEL:
        top = os.path.join(root, folder)
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                here = folder_of(rel)
                if here != folder:
                    continue  # a nested layered folder is checked on its own
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        to = folder_of(m.group(1))
                        if to and to != here and LEVEL[to] >= LEVEL[here]:
                            way = "up" if LEVEL[to] > LEVEL[here] else "sideways"
                            found.append(f"{rel}:{number}: includes {m.group(1)} ({way}: "
                                         f"{here} may include only folders below it)")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = violations(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print(f"check_includes: {len(found)} include(s) against the layer order")
        return 1
    print("check_includes: every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
