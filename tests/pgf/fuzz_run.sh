#!/usr/bin/env bash
# Builds the pgf answer fuzz target in the shared clang build and runs it briefly:
# no crash, no hang, no leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${PGF_FUZZ_SECONDS:-30}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" pgf_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
printf '\000sid=1; expires=Wed, 09 Jun 2021 10:18:14 GMT; path=/; domain=.example.com' >"$corpus/cookie"
printf '\001Digest realm="r", nonce="n", qop="auth,auth-int"' >"$corpus/challenge"
printf '\002HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n<meta content="text/html; charset=EUC-JP">' >"$corpus/head"
printf '\003https://h:8443/a/x?y#z' >"$corpus/url"
printf '\004\001\000\000\000\004\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000a=b\000' >"$corpus/jar"
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -print_final_stats=1 "$corpus"
