#!/usr/bin/env python3
"""check_archive.py ARCHIVE NAME=EXPECTED_FILE...: exit 0 when the gzip'd tar archive
holds exactly these entries, in this order, each with the expected file's bytes."""
import sys
import tarfile


def main():
    archive, pairs = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
    with tarfile.open(archive, "r:gz") as tar:
        members = tar.getmembers()
        names = [m.name for m in members]
        if names != [p[0] for p in pairs]:
            print("entries", names)
            return 1
        for member, (name, expected) in zip(members, pairs):
            with open(expected, "rb") as f:
                want = f.read()
            got = tar.extractfile(member).read()
            if got != want:
                print("content of", name, got[:40], "!=", want[:40])
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
