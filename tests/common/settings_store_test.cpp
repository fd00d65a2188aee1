/*
 * Tests a store of settings kept as sections of KEY=value lines. Most tests write exact bytes to a
 * file, load it, look up or change values, and compare the dump or the saved file. Calls without a
 * section name work on "generic". A file that begins with the bytes FF FE is UTF-16 and is saved
 * as such; others are 8-bit, and the two kinds differ in what counts as a comment and in which
 * characters survive.
 */
#include "common/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/common/test_dir.h"

namespace {

// Writes the low byte first, so U+3042 becomes 42 30. The byte order mark is left to the caller.
std::string utf16(const std::u16string& s) {
  std::string b;
  for (char16_t c : s) { b += char(c & 0xFF); b += char(c >> 8); }
  return b;
}

std::string textOf(const SettingsStore& s, const char16_t* section, const char16_t* key) {
  NarrowPtr v(s.getNarrowText(section, key));
  return v ? std::string(v.get()) : std::string("<none>");
}

TEST(SettingsStore, LooksUpExactCaseSensitiveNames) {
  TestDir dir;
  // A line is split at its first "=", so "X==a=b" is key X with the value "=a=b".
  dir.write("a.ini", "[generic]\r\nPOP3_PORT=110\r\nPOP3_PORT =995\r\nX==a=b\r\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("a.ini").c_str()));
  int v = 0;
  EXPECT_TRUE(s.getInt(u"POP3_PORT", &v));
  EXPECT_EQ(v, 110);
  EXPECT_FALSE(s.getInt(u"pop3_port", &v));
  EXPECT_EQ(textOf(s, u"generic", u"POP3_PORT "), "995");  // the blank is part of the key
  EXPECT_EQ(textOf(s, u"generic", u"X"), "=a=b");
}

TEST(SettingsStore, GetIntForms) {
  TestDir dir;
  // Digits are read up to the first other character, so "12abc" gives 12, and a leading blank is
  // skipped. The words true and false must stand alone: "truex" is refused.
  dir.write("a.ini", "[generic]\nA=True\nB=12abc\nC=\nD=false\nE=truex\nF= -4\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("a.ini").c_str()));
  struct Case { const char16_t* key; bool ok; int value; };
  const Case cases[] = {{u"A", true, 1}, {u"B", true, 12}, {u"C", false, 7},
                        {u"D", true, 0}, {u"E", false, 7}, {u"F", true, -4}};
  for (const Case& c : cases) {
    // The 7 shows that a failed lookup leaves the caller's variable untouched, so a default can be
    // set beforehand.
    int v = 7;
    EXPECT_EQ(s.getInt(c.key, &v), c.ok);
    EXPECT_EQ(v, c.value);
  }
}

TEST(SettingsStore, DropsCommentsBlanksAndShortLinesAndKeepsOrder) {
  TestDir dir;
  dir.write("a.ini",
            "KEY0=before\r\n; comment\r\n\r\nx\r\n[generic]\r\nnoequals\r\n=emptykey\r\n"
            "A=1\r\n#hash=kept\r\n[other]\r\nB=2\r\n[generic]\r\nA=shadowed\r\nlone\rCR=x\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("a.ini").c_str()));
  EXPECT_EQ(textOf(s, u"generic", u"KEY0"), "<none>");   // before any section
  EXPECT_EQ(textOf(s, u"generic", u"A"), "1");            // first section occurrence
  EXPECT_EQ(textOf(s, u"generic", u"#hash"), "kept");     // '#' is no comment in 8-bit files
  EXPECT_EQ(textOf(s, u"other", u"B"), "2");
  ASSERT_TRUE(s.save(dir.file("a.ini").c_str()));
  // Dropped lines are lost for good on saving, while the second [generic] section is written back
  // although lookups only reach the first. Of "lone\rCR=x" only "lone" remains, which goes because
  // it has no "=".
  EXPECT_EQ(dir.read("a.ini"),
            "KEY0=before\r\n[generic]\r\nA=1\r\n#hash=kept\r\n[other]\r\nB=2\r\n"
            "[generic]\r\nA=shadowed\r\n");  // "lone\rCR=x": a CR ends the content
}

TEST(SettingsStore, InsertsBeforeNextSectionOrAppendsNewSection) {
  TestDir dir;
  dir.write("a.ini", "[generic]\nA=1\n[other]\nB=2\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("a.ini").c_str()));
  ASSERT_TRUE(s.setInt(u"NEW", 5));
  ASSERT_TRUE(s.setNarrowText(u"third", u"K", "v", 1));
  ASSERT_TRUE(s.setNarrowText(u"generic", u"A", "replaced", 8));
  // A is replaced in place, NEW goes to the end of its section, and the unknown section is added
  // at the end. Line ends become CR LF whatever the file had.
  EXPECT_EQ(s.dump(), u"[generic]\r\nA=replaced\r\nNEW=5\r\n[other]\r\nB=2\r\n[third]\r\nK=v\r\n");
}

TEST(SettingsStore, WideFileStaysWide) {
  TestDir dir;
  std::string bytes = "\xFF\xFE" + utf16(u"[generic]\r\n#c=1\r\nab\r\nNAME=\x3042\r\n");
  dir.write("w.ini", bytes);
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("w.ini").c_str()));
  EXPECT_TRUE(s.wide());
  WStringPtr name(s.getWideText(u"NAME"));
  ASSERT_TRUE(name);
  EXPECT_EQ(std::u16string(name.get()), u"\x3042");
  EXPECT_EQ(textOf(s, u"generic", u"NAME"), "?");
  EXPECT_EQ(textOf(s, u"generic", u"#c"), "<none>");  // '#' comments in UTF-16 files
  ASSERT_TRUE(s.setWideText(u"LANG", u"\x65e5", 1));
  ASSERT_TRUE(s.save(dir.file("w.ini").c_str()));
  EXPECT_EQ(dir.read("w.ini"), "\xFF\xFE" + utf16(u"[generic]\r\nNAME=\x3042\r\nLANG=\x65e5\r\n"));
}

TEST(SettingsStore, NarrowFileGetsQuestionMarksForWideValues) {
  TestDir dir;
  SettingsStore s;
  // A failed load still leaves an empty 8-bit store that can be filled and saved.
  EXPECT_FALSE(s.load(dir.file("missing.ini").c_str()));
  EXPECT_FALSE(s.wide());
  ASSERT_TRUE(s.setWideText(u"N", u"a\x00e9\x3042", 3));
  ASSERT_TRUE(s.save(dir.file("n.ini").c_str()));
  // U+00E9 is replaced as well, although it would fit in one byte.
  EXPECT_EQ(dir.read("n.ini"), "[generic]\r\nN=a??\r\n");
}

TEST(SettingsStore, HighBytesHashSignExtended) {
  // A key of byte 0xE9 in an 8-bit file is the same name as U+FFE9.
  TestDir dir;
  // Names and values widen high bytes differently: the name byte E9 becomes U+FFE9, while in the
  // value 81 becomes "?" and 80 becomes U+0080.
  dir.write("h.ini", "[generic]\n\xE9=1\nV=\x81\x80x\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("h.ini").c_str()));
  int v = 0;
  EXPECT_TRUE(s.getInt(u"\xFFE9", &v));
  WStringPtr w(s.getWideText(u"V"));
  EXPECT_EQ(std::u16string(w.get()), u"?\x0080x");
}

TEST(SettingsStore, FailedSaveKeepsOldFileAndStore) {
  TestDir dir;
  dir.write("a.ini", "[generic]\nA=1\n");
  SettingsStore s;
  ASSERT_TRUE(s.load(dir.file("a.ini").c_str()));
  s.setInt(u"A", 2);
  EXPECT_FALSE(s.save((dir.path + "/no/such/dir/a.ini").c_str()));
  // The new file cannot be written beside the old one: the old one stays as it was.
  mkdir(dir.file("a.ini.new").c_str(), 0700);
  EXPECT_FALSE(s.save(dir.file("a.ini").c_str()));
  EXPECT_EQ(dir.read("a.ini"), "[generic]\nA=1\n");
  rmdir(dir.file("a.ini.new").c_str());
  // The changed value is still in the store after both failures, so the same save works once the
  // way is clear.
  EXPECT_EQ(s.dump(), u"[generic]\r\nA=2\r\n");
  EXPECT_TRUE(s.save(dir.file("a.ini").c_str()));
  EXPECT_EQ(dir.read("a.ini"), "[generic]\r\nA=2\r\n");
}

TEST(SettingsStore, EmptyFileLoadsAsEmpty) {
  TestDir dir;
  dir.write("e.ini", "");
  SettingsStore s;
  // An empty file gives the same false as a missing one.
  EXPECT_FALSE(s.load(dir.file("e.ini").c_str()));
  EXPECT_EQ(s.dump(), u"");
}

}  // namespace
