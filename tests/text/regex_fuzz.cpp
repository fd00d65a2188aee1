// libFuzzer target: a pattern and a text from one input, compiled and searched.
// Input: one flag byte (bit 0: ignoreCase, bit 1: the JavaScript flavour, bit 2: its
// multiline), then UTF-16LE units; the first NUL unit separates the pattern from the
// text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mq/text/regex.h"

namespace {

// Every reported span lies inside the text, in order.
void checkSpans(const RegexSpan* spans, int n, size_t textLength) {
  for (int i = 0; i < n; ++i) {
    const RegexSpan& s = spans[i];
    if ((s.begin < 0) != (s.end < 0)) __builtin_trap();
    if (s.begin >= 0 && (s.begin > s.end || size_t(s.end) > textLength)) __builtin_trap();
  }
}

void searchAsScripts(const std::vector<WChar>& units, size_t split, size_t textLength, uint8_t flagByte) {
  RegexFlags flags;
  flags.ignoreCase = flagByte & 1;
  flags.multiline = flagByte & 4;
  RegexError error = RegexError::None;
  RegexPtr re(compileJsRegex(units.data(), split, flags, &error));
  if (!re) return;
  std::vector<RegexSpan> spans(size_t(regexSpanCount(re.get())));
  for (size_t start = 0; start <= textLength; start += 1 + textLength / 4) {
    if (searchJsRegex(re.get(), units.data() + split + 1, textLength, start, spans.data()) != RegexOutcome::Match)
      continue;
    if (spans[0].begin < int(start)) __builtin_trap();
    checkSpans(spans.data(), int(spans.size()), textLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool ignoreCase = data[0] & 1;
  std::vector<WChar> units;
  for (size_t i = 1; i + 1 < size; i += 2) units.push_back(WChar(data[i] | data[i + 1] << 8));
  units.push_back(0);
  units.push_back(0);
  size_t split = 0;
  while (units[split]) ++split;
  size_t textLength = 0;
  while (units[split + 1 + textLength]) ++textLength;
  if (data[0] & 2) {
    searchAsScripts(units, split, textLength, data[0]);
    return 0;
  }
  Regex* re = compileRegex(units.data());
  if (!re) return 0;
  RegexSpan* spans = nullptr;
  int n = searchRegex(re, units.data() + split + 1, &spans, ignoreCase);
  checkSpans(spans, n, textLength);
  if (n && n != regexSpanCount(re)) __builtin_trap();
  freeMatch(spans);
  freeRegex(re);
  return 0;
}
