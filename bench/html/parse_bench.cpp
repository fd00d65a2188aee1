// Parsing a 1 MB web-mail page without scripts into the node array, against gumbo on
// the same page (as UTF-8) in the same run. Peak memory per parser:
//   /usr/bin/time -f %M html_parse_bench --benchmark_filter=Tokenizer
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <string>
#include "mq/html/html_parser.h"

namespace {

constexpr size_t kPageBytes = 1 << 20;

// A message list of its time: nested layout tables, links, entities, a form, comments.
const std::string& page() {
  static const std::string text = [] {
    std::string p = "<html><head><title>Inbox</title></head><body bgcolor=#FFFFFF>\n"
                    "<table width=\"100%\" border=0><tr><td><form name=list method=post "
                    "action=\"/cgi/list\">\n<table cellpadding=2>\n";
    for (int row = 0; p.size() < kPageBytes - 200; ++row) {
      p += "<tr bgcolor=\"#EEEEEE\"><td><input type=checkbox name=\"m" + std::to_string(row) +
           "\" value=\"" + std::to_string(row * 7919) + "\"></td>\n<td><a href=\"/cgi/read?id=" +
           std::to_string(row) + "&amp;folder=INBOX\">Message number " + std::to_string(row) +
           " &ndash; re: the meeting &amp; its minutes</a></td>\n<td>Sender &lt;someone" +
           std::to_string(row % 97) + "@mail.example&gt;</td><td nowrap>12&nbsp;KB</td>"
           "<!-- row " + std::to_string(row) + " --></tr>\n";
    }
    p += "</table></form></td></tr></table></body></html>\n";
    return p;
  }();
  return text;
}

void Tokenizer(benchmark::State& state) {
  std::u16string text(page().begin(), page().end());
  NoScriptHost host;
  int64_t nodes = 0;
  for (auto _ : state) {
    HtmlDocument doc;
    parseHtmlText(&doc, text.c_str(), &host);
    runTablePass(&doc);
    nodes = doc.nodeCount;
    benchmark::DoNotOptimize(doc.nodes);
  }
  state.counters["nodes"] = double(nodes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page().size()));
}
BENCHMARK(Tokenizer)->Unit(benchmark::kMillisecond);

void Gumbo(benchmark::State& state) {
  const std::string& text = page();
  for (auto _ : state) {
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, text.data(), text.size());
    benchmark::DoNotOptimize(out->root);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(Gumbo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
