#!/usr/bin/env bash
# Builds the mail composition fuzz target with clang in the shared fuzz build directory
# and runs it briefly. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${MAIL_FUZZ_SECONDS:-45}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" mail_compose_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table='<table><tr><td>Date</td><td>2004/12/20 10:30 +0900</td></tr><tr><td>From</td><td>T &lt;t@e.x&gt;</td></tr><tr><td>Subject</td><td>Hi</td></tr>'
printf '%s</table><pre>a\nb</pre><a href="a">f.txt</a>' "$table" >"$corpus/attachment"
printf '%s<tr><td>X-Foo</td><td>v</td></tr></table><a href="html">Show HTML</a>' "$table" >"$corpus/html"
printf '<table><tr><td>Date: 20 Dec 10:30<br>From: a@b<br>Subject: x</td></tr></table><html><html>in</html></html>' >"$corpus/onecell"
cd "$work"
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
TMP="$work" "$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=20 -rss_limit_mb=2048 \
  -max_len=4096 -print_final_stats=1 "$corpus"
