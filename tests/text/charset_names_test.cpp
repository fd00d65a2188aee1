/*
 * Checks how a charset name leads to its index and its MIME name, and how an index leads to a
 * table file. One case table drives both the char and the UTF-16 overloads, so the two must give
 * the same answers; null names and table files are checked apart.
 */
#include "mq/text/charset_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* name;
  // A name that no rule takes has -1 here, as UTF8 without its hyphen does, and its MIME name is
  // then ISO-8859-1.
  int index;
  const char* mime;
};

const NameCase kNames[] = {
    {"SHIFT_JIS", 0, "ISO-2022-JP"},   {"SHIFT-JIS", 1, "ISO-2022-JP"},
    {"X-SJIS", 2, "ISO-2022-JP"},      {"ISO-2022-JP", 3, "ISO-2022-JP"},
    {"EUC-JP", 4, "ISO-2022-JP"},      {"X-EUC-JP", 5, "ISO-2022-JP"},
    {"GB2312", 6, "GB2312"},           {"BIG5", 7, "BIG5"},
    {"UTF-8", kCharsetUtf8, "UTF-8"},  {"ISO-8859-1", kCharsetLatin1, "ISO-8859-1"},
    {"WINDOWS-1252", kCharsetWindows1252, "ISO-8859-1"},
    // Names outside the list: the ISO-2022-JP rule, the Shift_JIS rule, unknown.
    {"CSISO2022JP", 3, "ISO-2022-JP"}, {"X-JIS", 3, "ISO-2022-JP"},
    {"x-jis7", 3, "ISO-2022-JP"},      {"SJIS", 0, "ISO-2022-JP"},
    {"shift_jis", 0, "ISO-2022-JP"},   {"UTF8", -1, "ISO-8859-1"},       {"utf-8", kCharsetUtf8, "UTF-8"},
    {"KOI8-R", -1, "ISO-8859-1"},      {"", -1, "ISO-8859-1"},
};

TEST(CharsetNames, IndexAndMimeName) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(charsetIndex(c.name), c.index) << c.name;
    EXPECT_STREQ(mimeCharsetName(c.name), c.mime) << c.name;
    // Copies each char into one UTF-16 unit, which keeps the name intact because all the names are
    // ASCII.
    std::u16string wide(c.name, c.name + std::char_traits<char>::length(c.name));
    EXPECT_EQ(charsetIndex(wide.c_str()), c.index) << c.name;
    EXPECT_STREQ(mimeCharsetName(wide.c_str()), c.mime) << c.name;
  }
}

TEST(CharsetNames, NullAndTableFiles) {
  // The cast picks the char overload; a bare nullptr would fit both pointer types.
  EXPECT_EQ(charsetIndex(static_cast<const char*>(nullptr)), -1);
  EXPECT_STREQ(mimeCharsetName(static_cast<const char*>(nullptr)), "ISO-8859-1");
  EXPECT_STREQ(charsetTableFile(0), "charset/sjis.ctb");
  EXPECT_STREQ(charsetTableFile(2), "charset/sjis.ctb");
  EXPECT_STREQ(charsetTableFile(3), "charset/iso2022jp.ctb");
  EXPECT_STREQ(charsetTableFile(5), "charset/eucjp.ctb");
  EXPECT_STREQ(charsetTableFile(7), "charset/big5.ctb");
  EXPECT_EQ(charsetTableFile(kCharsetUtf8), nullptr);
  EXPECT_EQ(charsetTableFile(-1), nullptr);
}

}  // namespace
