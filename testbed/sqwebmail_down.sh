#!/usr/bin/env bash
# Stops what testbed/sqwebmail_up.sh started and removes its user and state folder.
# Usage: testbed/sqwebmail_down.sh [--dir D] [--keep]
set -euo pipefail
exec python3 "$(dirname "$0")/sqwebmail_testbed.py" down "$@"
