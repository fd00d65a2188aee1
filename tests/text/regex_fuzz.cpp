// libFuzzer target: a pattern and a text from one input, compiled and searched.
// Input: one flag byte (bit 0: ignoreCase), then UTF-16LE units; the first NUL unit
// separates the pattern from the text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mq/text/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool ignoreCase = data[0] & 1;
  std::vector<WChar> units;
  for (size_t i = 1; i + 1 < size; i += 2) units.push_back(WChar(data[i] | data[i + 1] << 8));
  units.push_back(0);
  units.push_back(0);
  size_t split = 0;
  while (units[split]) ++split;
  Regex* re = compileRegex(units.data());
  if (!re) return 0;
  RegexSpan* spans = nullptr;
  int n = searchRegex(re, units.data() + split + 1, &spans, ignoreCase);
  size_t textLength = 0;
  while (units[split + 1 + textLength]) ++textLength;
  for (int i = 0; i < n; ++i) {
    // Every reported span lies inside the text, in order.
    const RegexSpan& s = spans[i];
    if ((s.begin < 0) != (s.end < 0)) __builtin_trap();
    if (s.begin >= 0 && (s.begin > s.end || size_t(s.end) > textLength)) __builtin_trap();
  }
  if (n && n != regexSpanCount(re)) __builtin_trap();
  freeMatch(spans);
  freeRegex(re);
  return 0;
}
