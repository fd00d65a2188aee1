// The script runner reads UTF-8 files and hands the compiler UTF-16LE, and prints text
// back as UTF-8.
#include <gtest/gtest.h>

#include <string>
#include "tools/jsrun/utf8.h"

namespace {

std::string le(std::u16string s) {
  std::string out;
  for (char16_t c : s) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
  return out;
}

TEST(JsrunUtf8, Conversions) {
  const struct { std::string in; std::u16string out; } cases[] = {
    {"abc", u"abc"},
    {"caf\xC3\xA9", u"caf\u00E9"},
    {"\xE3\x81\x82", u"\u3042"},
    {"\xF0\x9F\x98\x80", u"\U0001F600"},
    {"\xEF\xBB\xBFx", u"x"},                     // byte-order mark dropped
    {"a\xFFz", u"a\uFFFDz"},                     // invalid byte
    {"\xC0\xAF", u"\uFFFD\uFFFD"},               // overlong form
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},     // encoded surrogate
    {"\xE3\x81", u"\uFFFD\uFFFD"},               // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(le(c.out), utf8ToUtf16le(c.in)) << c.in;
}

// Printed text leaves one unit at a time, as duk prints it: pairs as two three-byte forms.
TEST(JsrunUtf8, PrintedText) {
  const struct { std::u16string in; std::string out; } cases[] = {
    {u"abc", "abc"},
    {u"caf\u00E9", "caf\xC3\xA9"},
    {u"\u20AC", "\xE2\x82\xAC"},
    {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},
    {std::u16string(1, char16_t(0xDC00)), "\xED\xB0\x80"},   // a lone surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, utf16ToCesu8(c.in.data(), c.in.size()));
}

}  // namespace
