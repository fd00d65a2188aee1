/*
 * Checks the conversions between 8-bit and 16-bit text, the operations on NUL-terminated 16-bit
 * strings, the integer parser and the wide formatter. Tables hold an input beside its expected
 * result, and one loop runs all rows, so a new case is a new row. Functions that fill a caller's
 * buffer are checked for their bound and terminator as well as the text. Results that are
 * allocated go straight into an owning pointer, which frees them when the test ends.
 */
#include "common/wstring.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FixedConversions, NarrowToWide) {
  struct Case { const char* in; std::u16string out; };
  // Byte 0x80 maps to the unit 0x0080, but 0x81 and 0xFF have no counterpart and become '?'. The
  // literal "\xff" "a" is split because the a would otherwise be read as a further hex digit.
  const Case cases[] = {
      {"abc", u"abc"},
      {"\x80", u"\x0080"},
      {"\x81", u"?"},
      {"\xff" "a", u"?a"},
      {"", u""},
  };
  for (const Case& c : cases) {
    WChar buf[16];
    // The count leaves out the terminator: 15 units and the NUL fill the 16 of buf.
    size_t n = narrowToWide(buf, c.in, 15);
    EXPECT_EQ(std::u16string(buf, n), c.out) << c.in;
    EXPECT_EQ(buf[n], 0);
  }
}

TEST(FixedConversions, WideToNarrow) {
  struct Case { std::u16string in; const char* out; };
  // Not the mirror of the narrow table: 0x0080 becomes '?' on the way back, and 0x7F is the
  // highest unit kept here.
  const Case cases[] = {
      {u"abc", "abc"}, {u"\x0080", "?"}, {u"\x007f", "\x7f"}, {u"\x3042x", "?x"}, {u"", ""},
  };
  for (const Case& c : cases) {
    char buf[16];
    size_t n = wideToNarrow(buf, c.in.c_str(), 15);
    EXPECT_STREQ(buf, c.out);
    EXPECT_EQ(n, std::strlen(c.out));
  }
}

TEST(FixedConversions, BoundedByCount) {
  WChar w[8];
  EXPECT_EQ(narrowToWide(w, "abcdef", 3), 3u);
  // Built without a length, so this also proves that a terminator follows the three copied units.
  EXPECT_EQ(std::u16string(w), u"abc");
  char n[8];
  EXPECT_EQ(wideToNarrow(n, u"abcdef", 2), 2u);
  EXPECT_STREQ(n, "ab");
}

TEST(ParseIntOrBool, Table) {
  struct Case { const char* text; bool ok; int value; };
  // Numbers may have leading blanks, a sign and trailing text; the words match as prefixes in any
  // case, so "trueish" is 1 but "tru" fails.
  const Case cases[] = {
      {" 42abc", true, 42}, {"-7", true, -7}, {"+3", true, 3}, {"\t\r\n 9", true, 9},
      {"Falsey", true, 0}, {"TRUE", true, 1}, {"trueish", true, 1}, {"false", true, 0},
      {"", false, 99}, {"abc", false, 99}, {"tru", false, 99}, {"-", false, 99},
      {" true", false, 99},  // the words are read from the first character
  };
  for (const Case& c : cases) {
    // 99 is a marker: failing rows expect it back, which shows that a failed parse leaves the
    // output alone.
    int v = 99;
    EXPECT_EQ(parseIntOrBool(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    std::u16string w = toU16(c.text);
    int vw = 99;
    EXPECT_EQ(parseIntOrBool(w.c_str(), &vw), c.ok) << c.text;
    EXPECT_EQ(vw, c.value) << c.text;
  }
}

TEST(WStringOps, CompareAndSearch) {
  EXPECT_EQ(wcompare(u"abc", u"abc"), 0);
  EXPECT_LT(wcompare(u"abc", u"abd"), 0);
  // As a signed 16-bit number 0xFF00 would be negative and sort before 'a'.
  EXPECT_GT(wcompare(u"\xff00", u"a"), 0);  // unsigned units
  EXPECT_EQ(wcompareI(u"Hello", u"hELLO"), 0);
  EXPECT_EQ(wcompareNI(u"ABCx", u"abcy", 3), 0);
  EXPECT_NE(wcompareN(u"ab\0c", u"ab\0d", 4), 0);  // does not stop at NUL
  const WChar* hay = u"find the needle";
  EXPECT_EQ(wfindText(hay, u"needle"), hay + 9);
  EXPECT_EQ(wfindText(hay, u"pin"), nullptr);
  // An empty search text finds nothing, not even in an empty string, unlike strstr.
  EXPECT_EQ(wfindText(u"", u""), nullptr);
  EXPECT_EQ(wfindUnit(hay, u't'), hay + 5);
  EXPECT_EQ(wfindUnit(hay, u'z'), nullptr);
  // The result is an index, so -1 and not 0 has to stand for "only blanks".
  EXPECT_EQ(wskipBlanks(u" \t\r\nx", 0), 4);
  EXPECT_EQ(wskipBlanks(u"   ", 0), -1);
  EXPECT_EQ(narrowSkipBlanks("  y", 0), 2);
  EXPECT_NE(narrowFindTextI("Content-TYPE: x", "type"), nullptr);
  EXPECT_EQ(narrowFindTextI("", ""), nullptr);
  EXPECT_NE(narrowCompareNI("ab", "abc", 3), 0);  // a shorter string differs
  EXPECT_EQ(narrowCompareNI("ABx", "aby", 2), 0);
}

// '[' directly follows 'Z' in ASCII, so it catches a range check that is one too wide.
TEST(WStringOps, CaseMappingTouchesOnlyAsciiLetters) {
  WChar s[] = u"aZ\x00e9[";
  wtoUpper(s);
  EXPECT_EQ(std::u16string(s), u"AZ\x00e9[");
  wtoLower(s);
  EXPECT_EQ(std::u16string(s), u"az\x00e9[");
}

TEST(WStringOps, CopyAppendConcat) {
  WChar buf[32] = u"ab";
  wappend(buf, u"cd");
  wappendN(buf, u"efgh", 2);
  EXPECT_EQ(std::u16string(buf), u"abcdef");
  wcopyN(buf, u"xyz", 2);
  EXPECT_EQ(std::u16string(buf), u"xy");
  const WChar* rest[] = {u"b", u"c", nullptr};
  WStringPtr joined(wconcatList(u"a", rest));
  ASSERT_TRUE(joined);
  EXPECT_EQ(std::u16string(joined.get()), u"abc");
  const WChar* none[] = {nullptr};
  // Null means there was nothing to append, even though the first text is "a"; callers must not
  // take it for a copy of that text.
  EXPECT_EQ(wconcatList(u"a", none), nullptr);
  const WChar* empties[] = {u"", nullptr};
  EXPECT_EQ(wconcatList(u"", empties), nullptr);
}

TEST(WStringOps, NumberToText) {
  WChar buf[32];
  EXPECT_EQ(wnumberToText(buf, 8, 8), 2);
  EXPECT_EQ(std::u16string(buf), u"10");
  // The returned length counts the minus sign.
  EXPECT_EQ(wnumberToText(buf, -12, 10), 3);
  EXPECT_EQ(std::u16string(buf), u"-12");
  EXPECT_EQ(wnumberToText(buf, 255, 16), 2);
  EXPECT_EQ(std::u16string(buf), u"ff");
  EXPECT_EQ(wnumberToText(buf, 5, 2), 0);
}

TEST(WStringOps, AllocatingForms) {
  WStringPtr w(wideFromNarrow("x\x81y"));
  EXPECT_EQ(std::u16string(w.get()), u"x?y");
  NarrowPtr n(narrowFromWide(u"a\x3042"));
  EXPECT_STREQ(n.get(), "a?");
  NarrowPtr d(narrowDupN("hello", 3));
  EXPECT_STREQ(d.get(), "hel");
  WStringPtr wd(wideDupN(u"hello", 4));
  EXPECT_EQ(std::u16string(wd.get()), u"hell");
}

TEST(FormatWide, Conversions) {
  struct Case { std::u16string format; int arg; std::u16string out; };
  const Case cases[] = {
      {u"%02x", 10, u"0a"},
      {u"[%d]", -5, u"[-5]"},
      {u"100%", 0, u"100%"},                   // no letter follows
      {u"%", 0, u"%"},
      {u"%5d|", 42, u"   42|"},
      {u"%0000000000000002x", 1, u"%0000000000000002x"},  // letter too far away
  };
  for (const Case& c : cases) {
    WChar out[64];
    formatWide(out, 64, c.format.c_str(), c.arg);
    EXPECT_EQ(std::u16string(out), c.out);
  }
}

TEST(FormatWide, TargetBound) {
  WChar out[4];
  // The size includes the terminator, so 4 units hold "abc" and the NUL.
  formatWide(out, 4, u"abcdef");
  EXPECT_EQ(std::u16string(out), u"abc");
}

}  // namespace
