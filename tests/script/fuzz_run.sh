#!/usr/bin/env bash
# Builds the image fuzz target in the shared clang build and runs it briefly: no
# crash, hang or leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${SCRIPT_FUZZ_SECONDS:-45}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" script_image_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/script-corpus"
mkdir -p "$corpus"
# Seeds: small programs in code mode (even first byte).
python3 - "$corpus" <<'PY'
import struct, sys
def w(n): return struct.pack("<I", n & 0xFFFFFFFF)
seeds = [
    bytes([0, 82]) + w(1) + w(5) + bytes([33]) + w(1) + bytes([49]) + w(1) + w(2),
    bytes([0, 1, 18]) + w(1) + bytes([75]) + w(0) + w(2) + bytes([81]) + w(2) + w(0x80000000),
    bytes([0, 65]) + w(2) + w(1) + bytes([66]) + w(2) + w(3) + bytes([86]) + w(2) + w(1),
    bytes([0, 22]) + w(1) + bytes([41]) + w(0) + bytes([3]),
]
for i, s in enumerate(seeds):
    open("%s/seed-%d" % (sys.argv[1], i), "wb").write(s)
PY
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 "$corpus"
