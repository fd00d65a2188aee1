#!/usr/bin/env bash
# Builds the regex fuzz target with clang in a build directory of its own and runs it
# briefly: no crash, no hang, no leak. Without clang it prints "skipped" and passes.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${TEXT_FUZZ_SECONDS:-60}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "skipped: clang++ not found, no regex fuzz run"
  exit 0
fi
dir="$BUILD_DIR/fuzz-text"
mkdir -p "$dir"
cmake -S "$SOURCE_DIR" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBRISOMEL_FUZZ=ON >"$dir.configure.log" 2>&1 ||
  { cat "$dir.configure.log"; exit 1; }
cmake --build "$dir" --target text_regex_fuzz
corpus="$dir/corpus"
mkdir -p "$corpus"
# Seeds: flag byte, pattern, NUL unit, text (UTF-16LE).
seed() { printf '\001'; printf '%s\0%s' "$1" "$2" | iconv -f UTF-8 -t UTF-16LE; }
seed '(ftp|http)://(([^:/]*)(:([0-9]*))?)(/[^\?]*)(\?[^#]*)?(#.*)?' 'http://h:80/p?q#f' >"$corpus/url"
seed '^b|a$' $'a\r\nb' >"$corpus/anchors"
seed '(ab)+x{2,}y{0}z{1,3}?' 'ababxxxyz' >"$corpus/repeat"
seed '[^\]a-c\d]*?\x41\W\s' ']]A- ' >"$corpus/class"
seed '(a*)*b|(a|aa)+$' 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' >"$corpus/backtrack"
"$dir/tests/text/text_regex_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=2048 -print_final_stats=1 "$corpus"
