#!/usr/bin/env bash
# Builds the regex fuzz target in the shared clang build and runs it briefly: no
# crash, no hang, no leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${TEXT_FUZZ_SECONDS:-60}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" text_regex_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
# Seeds: flag byte, pattern, NUL unit, text (UTF-16LE).
seed() { printf '\001'; printf '%s\0%s' "$1" "$2" | iconv -f UTF-8 -t UTF-16LE; }
# The JavaScript flavour, ignoring case and per line.
jsseed() { printf '\007'; printf '%s\0%s' "$1" "$2" | iconv -f UTF-8 -t UTF-16LE; }
seed '(ftp|http)://(([^:/]*)(:([0-9]*))?)(/[^\?]*)(\?[^#]*)?(#.*)?' 'http://h:80/p?q#f' >"$corpus/url"
seed '^b|a$' $'a\r\nb' >"$corpus/anchors"
seed '(ab)+x{2,}y{0}z{1,3}?' 'ababxxxyz' >"$corpus/repeat"
seed '[^\]a-c\d]*?\x41\W\s' ']]A- ' >"$corpus/class"
seed '(a*)*b|(a|aa)+$' 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' >"$corpus/backtrack"
jsseed '^(?:(a)|b\1)+(?=c)(?!d)\bc$' $'x\nabac' >"$corpus/js-assertions"
jsseed '[^\d-z\u00e9]{2,5}?\x41\cJ.\0(?:x|)*' 'AbA\n' >"$corpus/js-classes"
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=20 -rss_limit_mb=2048 \
  -max_len=2048 -print_final_stats=1 "$corpus"
