#!/usr/bin/env bash
# Brings the sqwebmail test bed up (as root); prints the state file. See testbed/README.md.
# Usage: testbed/sqwebmail_up.sh [--dir D] [--user U] [--count N]
set -euo pipefail
exec python3 "$(dirname "$0")/sqwebmail_testbed.py" up "$@"
