#!/usr/bin/env bash
# Builds the tokenizer fuzz target in the shared clang build and runs it briefly:
# no crash, hang or leak. Exits 77 (skipped) without clang.
set -euo pipefail
: "${SOURCE_DIR:?}" "${BUILD_DIR:?}"
seconds=${HTML_FUZZ_SECONDS:-45}
fuzzer=$(bash "$SOURCE_DIR/tests/support/fuzz_build.sh" html_tokenizer_fuzz)
dir=$(dirname "$fuzzer")
corpus="$dir/corpus"
mkdir -p "$corpus"
# Seeds and a dictionary in UTF-16LE, as the tokenizer reads its text.
python3 - "$corpus" "$dir/html16.dict" <<'PY'
import sys
corpus, dictionary = sys.argv[1], sys.argv[2]
seeds = [
    "<html><body><table><tr><td><a href=x>Next</a></td></tr></table></body></html>",
    "<form name=f><input type=text name=q value='a &amp; b'><select><option selected>One"
    "</select></form>",
    "<script><!--\ndocument.write('x')\n//--></script><noscript><img src=a></noscript>",
    "<html><html>inner</html></html><pre> a\n b </pre>&#65;&#x41;&nbsp;&AMP;",
    "<meta http-equiv=Refresh content=\"0; URL=next.html\"><!-- c --><a\thref=\"\"\">",
]
for i, s in enumerate(seeds):
    open("%s/seed-%d" % (corpus, i), "wb").write(s.encode("utf-16-le"))
words = ("< > </ = \" ' <!-- --> & &# &#x ; script /script pre /pre noscript form input "
         "select option textarea table /table tr td html /html meta http-equiv content "
         "name value type language src href &nbsp; &amp;").split()
with open(dictionary, "w") as f:
    for w in words:
        f.write('"' + "".join("\\x%02X\\x00" % ord(c) for c in w) + '"\n')
PY
# A crash exits 1: libFuzzer's own error code, 77, would read as a skipped test.
"$fuzzer" -max_total_time="$seconds" -error_exitcode=1 -timeout=10 \
  -rss_limit_mb=2048 -max_len=65536 -dict="$dir/html16.dict" -print_final_stats=1 "$corpus"
