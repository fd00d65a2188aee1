#!/bin/sh
# Builds the script tests with ThreadSanitizer in a build folder of their own and
# runs the multi-threaded machine test there.
set -e
dir="$BUILD_DIR/tsan-script"
cmake -S "$SOURCE_DIR" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISOMEL_TSAN=ON >/dev/null
ninja -C "$dir" script_test >/dev/null
TSAN_OPTIONS="halt_on_error=1" "$dir/tests/script/script_test" --gtest_filter='Threads.*'
