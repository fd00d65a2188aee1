/*
 * Converts text between UTF-8 and UTF-16 in both directions. The decoder checks each sequence
 * completely before writing its units, while the encoder accepts every unit, including lone
 * surrogates.
 */
#include "tools/jsrun/utf8.h"

namespace {

void putUnit(std::string* out, unsigned unit) {
  out->push_back(char(unit & 0xFF));
  out->push_back(char(unit >> 8));
}

}  // namespace

std::string utf8ToUtf16le(const std::string& s) {
  std::string out;
  size_t i = 0;
  if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < s.size()) {
    unsigned char c = s[i];
    unsigned cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
    else { putUnit(&out, 0xFFFD); i++; continue; }
    // A sequence cut off by the end of the input fails here, so the loop never reads past it.
    bool ok = i + n <= s.size();
    for (size_t k = 1; ok && k < n; k++) {
      unsigned char d = s[i + k];
      ok = (d & 0xC0) == 0x80;
      cp = cp << 6 | (d & 0x3F);
    }
    // Smallest code point allowed per length, which rejects overlong forms: C0 80 decodes to 0,
    // below 0x80.
    static const unsigned kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      putUnit(&out, 0xFFFD);
      // Skips only one byte, so a valid character right after a broken lead byte survives.
      i++;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      putUnit(&out, 0xD800 | (cp >> 10));
      putUnit(&out, 0xDC00 | (cp & 0x3FF));
    } else {
      putUnit(&out, cp);
    }
    i += n;
  }
  return out;
}

std::string utf16ToCesu8(const char16_t* units, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; i++) {
    unsigned u = units[i];
    if (u < 0x80) {
      out.push_back(char(u));
    } else if (u < 0x800) {
      out.push_back(char(0xC0 | (u >> 6)));
      out.push_back(char(0x80 | (u & 0x3F)));
    } else {
      // Surrogates land here too: D83D becomes ED A0 BD.
      out.push_back(char(0xE0 | (u >> 12)));
      out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(char(0x80 | (u & 0x3F)));
    }
  }
  return out;
}
