#!/usr/bin/env bash
# Builds the parser fuzz target in the shared clang build and runs it for about a
# minute: no crash, no hang, no leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${SXC_FUZZ_SECONDS:-60}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" sxc_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
# Seeds: the page-script fixtures as the compiler reads them (UTF-16LE).
python3 - "$SOURCE_DIR/tests/sxc/fixtures" "$corpus" <<'PY'
import os, sys
src, dst = sys.argv[1], sys.argv[2]
for name in os.listdir(src):
    if name.endswith(".js"):
        text = open(os.path.join(src, name), encoding="utf-8").read()
        open(os.path.join(dst, "seed-" + name), "wb").write(text.encode("utf-16-le"))
PY
# A dictionary of keywords and punctuators, spelled as UTF-16LE like the input.
python3 - "$dir/js16.dict" <<'PY'
import sys
words = ("var function return if else for while do switch case default break continue "
         "with try catch finally throw new delete typeof void this null true false in "
         "instanceof <!-- --> // /* */ === !== >>>= >>> <<= >>= == != <= >= && || ++ -- "
         "+= -= *= /= %= &= |= ^= << >> { } ( ) [ ] ; , . ? : \" ' / \\ \\u0041 0x1F").split()
with open(sys.argv[1], "w") as f:
    for w in words:
        f.write('"' + "".join("\\x%02X\\x00" % ord(c) for c in w) + '"\n')
PY
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -dict="$dir/js16.dict" -print_final_stats=1 "$corpus"
