#!/usr/bin/env bash
# Builds the request-parser fuzz target in the shared clang build and runs it briefly:
# no crash, no hang, no leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${SETTINGS_FUZZ_SECONDS:-30}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" settings_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
printf 'GET /setup HTTP/1.0\nHost: 127.0.0.1:7001\nOrigin: http://127.0.0.1:7001\nContent-Length: 12\0POP3_PORT=110&FILTER_LIST=a%%0D%%0Ab&X=$POP3_PORT.' >"$corpus/seed-request"
printf 'POST /../x?y HTTP/1.0 \nReferer: http://localhost:7001/a\0$A$B$$%%zz+&&=\r\n' >"$corpus/seed-odd"
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -print_final_stats=1 "$corpus"
