#!/usr/bin/env bash
# fuzz_build.sh TARGET: builds one libFuzzer target in the shared clang build directory
# $BUILD_DIR/fuzz (everything it links instrumented) and prints the binary's path.
# Several fuzz runs start at once under CTest: a lock lets one configure and build at a
# time, and later runs reuse what is built. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
target=$1
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz run skipped" >&2
  exit 77
fi
dir="$BUILD_DIR/fuzz"
mkdir -p "$dir"
exec 9>"$dir.lock"
flock 9
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$SOURCE_DIR" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBRISOMEL_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; exit 1; }
fi
cmake --build "$dir" --target "$target" >"$dir.$target.log" 2>&1 ||
  { cat "$dir.$target.log" >&2; exit 1; }
find "$dir" -type f -name "$target" -perm -u+x | head -n 1
