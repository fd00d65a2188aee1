// Search speed of the regex engine on page-sized texts, and in-memory encoding.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mq/text/charset_cache.h"
#include "mq/text/charset_convert.h"
#include "mq/text/regex.h"

namespace {

// About 1 MB of table rows with one link at the very end.
std::u16string page() {
  // The limit counts UTF-16 units of 2 bytes. A row has 55 units, so the loop stops after 19066
  // rows at 1048630 units, about 2 MB in memory.
  std::u16string text;
  while (text.size() < (1u << 20)) text += u"<tr><td class=\"from\">\u5c71\u7530</td><td>Re: meeting</td></tr>\r\n";
  text += u"<a href=\"/mail/read?id=42\">next</a>";
  return text;
}

void search(benchmark::State& state, const char16_t* pattern, const std::u16string& text) {
  // Compiling stays outside the timed loop, while the spans each search hands back are released
  // inside it.
  Regex* re = compileRegex(pattern);
  for (auto _ : state) {
    RegexSpan* spans = nullptr;
    benchmark::DoNotOptimize(searchRegex(re, text.c_str(), &spans, true));
    freeMatch(spans);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
  freeRegex(re);
}

void BM_LinkInPage(benchmark::State& state) {
  static const std::u16string text = page();
  // In the rows no '<' is followed by 'a', so each start before the final link fails by its second
  // character.
  search(state, u"<a href=\"([^\"]*)\">next", text);
}
BENCHMARK(BM_LinkInPage)->Unit(benchmark::kMillisecond);

void BM_LineAnchoredInPage(benchmark::State& state) {
  static const std::u16string text = page();
  // The link follows the last CR LF and ends the text, so a match needs ^ to hold at a line start,
  // not just at the start of the text.
  search(state, u"^<a [^>]*>(.*)</a>$", text);
}
BENCHMARK(BM_LineAnchoredInPage)->Unit(benchmark::kMillisecond);

void BM_UrlSplit(benchmark::State& state) {
  static const std::u16string url = u"http://mail.example.com:8080/box/list?page=2#top";
  // The groups come out as http, mail.example.com:8080, mail.example.com, :8080, 8080, /box/list,
  // ?page=2 and #top.
  search(state, u"(ftp|http)://(([^:/]*)(:([0-9]*))?)(/[^\\?]*)(\\?[^#]*)?(#.*)?", url);
}
BENCHMARK(BM_UrlSplit);

// The script flavour over the same page: one search, and every match as a global
// replace walks them.
RegexPtr scriptRegex(const char16_t* pattern) {
  std::u16string p = pattern;
  RegexError error = RegexError::None;
  return RegexPtr(compileJsRegex(p.data(), p.size(), RegexFlags{}, &error));
}

void BM_ScriptLinkInPage(benchmark::State& state) {
  static const std::u16string text = page();
  RegexPtr re = scriptRegex(u"<a href=\"([^\"]*)\">next");
  // The caller supplies the spans here, so one buffer sized for this pattern serves all rounds.
  std::vector<RegexSpan> spans(size_t(regexSpanCount(re.get())));
  for (auto _ : state)
    benchmark::DoNotOptimize(searchJsRegex(re.get(), text.data(), text.size(), 0, spans.data()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_ScriptLinkInPage)->Unit(benchmark::kMillisecond);

void BM_ScriptEveryCellInPage(benchmark::State& state) {
  static const std::u16string text = page();
  RegexPtr re = scriptRegex(u"<td[^>]*>([^<]*)</td>");
  std::vector<RegexSpan> spans(size_t(regexSpanCount(re.get())));
  for (auto _ : state) {
    size_t start = 0, found = 0;
    while (searchJsRegex(re.get(), text.data(), text.size(), start, spans.data()) == RegexOutcome::Match) {
      // The next search resumes where this match ended. A match takes at least the 9 units of
      // <td></td>, so start grows each time and the loop ends; a pattern that can match nothing
      // would need an extra step. Two cells in each of 19066 rows give 38132 matches.
      start = size_t(spans[0].end);
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_ScriptEveryCellInPage)->Unit(benchmark::kMillisecond);

void BM_EncodeUtf8InMemory(benchmark::State& state) {
  static const std::u16string text = page();
  for (auto _ : state) {
    std::string bytes;
    encodeUnits(nullptr, "UTF-8", text.data(), text.size(), &bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  // The rate counts input, not output: a row is 110 bytes in UTF-16 and 59 in UTF-8.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * 2));
}
BENCHMARK(BM_EncodeUtf8InMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
