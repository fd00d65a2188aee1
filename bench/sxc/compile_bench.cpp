// Compile throughput of sxc on page-sized scripts (source bytes are UTF-16, so the
// KB figure counts 2 bytes a character as the compiler reads them).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include "sxc/compile.h"

namespace {

// A page script of about `kilobytes` KB of UTF-16 source, in the style of login and
// message-list pages: helpers, form checks, document.write of HTML, cookie code.
std::u16string pageScript(size_t kilobytes) {
  static const char* kChunk =
      "function check%d(f) {\n"
      "  if (f.user.value == \"\" || f.user.value.length < 2) {\n"
      "    alert(\"Please enter your name (\" + %d + \")\");\n"
      "    f.user.focus();\n"
      "    return false;\n"
      "  }\n"
      "  for (var i = 0; i < f.elements.length; i++) {\n"
      "    var e = f.elements[i];\n"
      "    if (e.type == \"checkbox\" && !e.checked) count++;\n"
      "    else if (e.name.indexOf(\"x\") >= 0) { total += e.value * 2; }\n"
      "  }\n"
      "  document.write('<input type=\"hidden\" name=\"n%d\" value=\"' + escape(f.user.value) + '\">');\n"
      "  switch (f.mode) { case 1: location.href = \"inbox.cgi?p=\" + page; break; default: ; }\n"
      "  return true;\n"
      "}\n";
  std::string text = "<!--\nvar count = 0, total = 0, page = 1;\n";
  char buf[2048];
  for (int n = 0; text.size() * 2 < kilobytes * 1024; n++) {
    std::snprintf(buf, sizeof buf, kChunk, n, n, n);
    text += buf;
  }
  text += "//-->\n";
  return std::u16string(text.begin(), text.end());
}

void BM_CompilePage(benchmark::State& state) {
  std::u16string src = pageScript(size_t(state.range(0)));
  std::vector<uint8_t> image;
  for (auto _ : state) {
    sxc::Diagnostic diag;
    if (!sxc::compileSource(src.data(), src.size(), &image, &diag)) {
      state.SkipWithError(diag.message.c_str());
      return;
    }
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size() * 2));
  state.counters["image_bytes"] = double(image.size());
}
BENCHMARK(BM_CompilePage)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
