/*
 * Converts text between page charsets and UTF-16 in both directions, first from stream to stream
 * and then in place on scratch files, and compares the complete result. Charsets that need a table
 * find one only after useGeneratedTables(), and some tests leave that call out to see what happens
 * without tables. The in-place tests also need an open scratch folder before they create a file.
 */
#include "mq/text/charset_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "mq/text/charset_names.h"
#include "tests/text/charset_fixture.h"

namespace {

class Convert : public CharsetDir {
 protected:
  std::u16string decode(const char* charset, const std::string& bytes, bool* ok = nullptr) {
    return fromUtf16Bytes(convert(bytes, [&](FILE* out, FILE* in, size_t n) {
      return decodeToUtf16(cache, charset, out, in, n);
    }, ok));
  }
  std::string encode(const char* charset, const std::u16string& text, bool* ok = nullptr) {
    std::string units = utf16Bytes(text);
    return convert(units, [&](FILE* out, FILE* in, size_t n) {
      // n counts bytes, while the encoder takes a count of UTF-16 units, hence the halving.
      return encodeFromUtf16(cache, charset, out, in, n / 2);
    }, ok);
  }
};

const std::string kEsc = "\x1b";

TEST_F(Convert, ShiftJisTwoByteCode) {
  useGeneratedTables();
  // 0x82 0xA0 is one two-byte character, while 0xB1 stands alone as half-width katakana.
  EXPECT_EQ(decode("SHIFT_JIS", "a\x82\xa0\xb1"), u"a\u3042\uFF71");
  EXPECT_EQ(encode("SHIFT_JIS", u"a\u3042\uFF71"), "a\x82\xa0\xb1");
  EXPECT_EQ(decode("X-SJIS", "\x82"), u"?");  // a lead byte cut off by the end
}

TEST_F(Convert, Iso2022JpEscapesBothWays) {
  useGeneratedTables();
  EXPECT_EQ(decode("ISO-2022-JP", kEsc + "$B$\"" + kEsc + "(BA"), u"\u3042A");
  // Text that ends in two-byte mode must be closed with ESC ( B, so the output finishes in single
  // bytes.
  EXPECT_EQ(encode("ISO-2022-JP", u"A\u3042"), "A" + kEsc + "$B$\"" + kEsc + "(B");
  EXPECT_EQ(encode("ISO-2022-JP", u"\u3042\u3044b\u3046"),
            kEsc + "$B$\"$$" + kEsc + "(Bb" + kEsc + "$B$&" + kEsc + "(B");
  // ESC ( J returns to single bytes too; other escapes are skipped.
  EXPECT_EQ(decode("ISO-2022-JP", kEsc + "$B$\"" + kEsc + "(J$\"" + kEsc + "$@x"), u"\u3042$\"x");
  // A name with "JIS" in it selects the same table and escapes.
  EXPECT_EQ(decode("CSISO2022JP", kEsc + "$B$\"" + kEsc + "(B"), u"\u3042");
}

TEST_F(Convert, FallbackFindsTheTableThatHasTheCode) {
  useGeneratedTables();
  // A GB2312 page carrying Shift_JIS: the second character is read with the table that
  // had the first.
  EXPECT_EQ(decode("GB2312", "\x82\xa0\x82\xa2"), u"\u3042\u3044");
  // A code no table has is "?", and decoding carries on with the page's own table.
  EXPECT_EQ(decode("GB2312", "\xff\xff\xb0\xa1"), u"?\u554a");
}

TEST_F(Convert, WithoutATable) {
  EXPECT_EQ(decode("SHIFT_JIS", "a\x82\xa0z"), u"a??z");  // no table file
  EXPECT_EQ(decode("KOI8-R", "a\xc1z"), u"a?z");
  EXPECT_EQ(decode(nullptr, "ab"), u"ab");
  // Without a table, units up to 0xFF go out as one byte, U+3042 becomes "?" and U+FEFF is
  // dropped.
  EXPECT_EQ(encode("KOI8-R", u"a\u00e9\u3042\uFEFFz"), "a\xe9?z");
}

TEST_F(Convert, ByteCountBoundsTheInput) {
  dir.write("in.bin", "abcdef");
  FILE* in = std::fopen(dir.file("in.bin").c_str(), "rb");
  FILE* out = std::fopen(dir.file("out.bin").c_str(), "wb");
  EXPECT_TRUE(decodeToUtf16(cache, "UTF-8", out, in, 3));
  std::fclose(in);
  std::fclose(out);
  EXPECT_EQ(fromUtf16Bytes(dir.read("out.bin")), u"abc");
}

TEST_F(Convert, FailedWriteIsReported) {
  FILE* in = std::fopen("/dev/zero", "rb");
  // /dev/full refuses every write. The megabyte of input is far more than stdio normally buffers,
  // so the error shows up during the conversion.
  FILE* out = std::fopen("/dev/full", "wb");
  ASSERT_TRUE(in && out);
  EXPECT_FALSE(decodeToUtf16(cache, "UTF-8", out, in, 1 << 20));
  EXPECT_FALSE(encodeFromUtf16(cache, "UTF-8", out, in, 1 << 20));
  std::fclose(in);
  std::fclose(out);
}

struct Utf8Case {
  std::string bytes;
  std::u16string text;
};

TEST_F(Convert, Utf8Decoding) {
  // Each byte that cannot be part of a valid sequence gives its own U+FFFD, but a valid start that
  // breaks off gives just one. "\xe3\x81" "A" is split because A would otherwise be read as
  // another hex digit.
  const Utf8Case cases[] = {
      {"A\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80", u"A\u00e9\u3042\U0001F600"},
      {"\xef\xbb\xbfx\xef\xbb\xbf", u"x\uFEFF"},            // only a leading mark is dropped
      {"\x80", u"\uFFFD"},
      {"\xc3", u"\uFFFD"},                                  // cut off
      {"\xe3\x81" "A", u"\uFFFDA"},                         // truncated, then ASCII
      {"\xc0\xaf", u"\uFFFD\uFFFD"},                        // overlong
      {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},              // encoded surrogate
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},    // above U+10FFFF
      {"\xf0\x9f\x98", u"\uFFFD"},
      {"\xfe\xff", u"\uFFFD\uFFFD"},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(decode("UTF-8", c.bytes), c.text) << c.bytes;
}

TEST_F(Convert, Utf8Encoding) {
  EXPECT_EQ(encode("UTF-8", u"A\u00e9\u3042\U0001F600"), "A\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80");
  EXPECT_EQ(encode("UTF-8", u"\uFEFFa"), "a");
  std::u16string lone = u"a";
  lone += char16_t(0xD800);
  lone += u"b";
  lone += char16_t(0xDC00);
  EXPECT_EQ(encode("UTF-8", lone), "a?b?");
}

TEST_F(Convert, Latin1AsWindows1252) {
  // 0x81 has no character in Windows-1252 and passes through as U+0081.
  EXPECT_EQ(decode("ISO-8859-1", "\x80\xe9\x81\x9f"), u"\u20ac\u00e9\u0081\u0178");
  EXPECT_EQ(decode("WINDOWS-1252", "\x93q\x94"), u"\u201cq\u201d");
  EXPECT_EQ(encode("ISO-8859-1", u"\u20ac\u00e9\u0081\u3042\uFEFF"), "\x80\xe9\x81?");
}

// In-place forms work on scratch files of a private scratch folder.
class InPlace : public CharsetDir {
 protected:
  void SetUp() override {
    CharsetDir::SetUp();
    setenv("TMP", dir.path.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQTMP"));
  }
  // Undoes SetUp in reverse, closing the scratch folder before the base class tears down the
  // directory it was given.
  void TearDown() override {
    ScratchDir::close();
    unsetenv("TMP");
    CharsetDir::TearDown();
  }
  FileID scratch(const std::string& bytes) {
    ScratchFile f;
    EXPECT_TRUE(f.create());
    f.write(bytes.data(), bytes.size());
    // Closed before the id is handed out, so the converter finds all the bytes in the file.
    f.close();
    return f.id;
  }
  std::string contents(FileID id) {
    size_t n = 0;
    char* data = readScratchFile(id, &n);
    std::string s(data ? data : "", n);
    // The buffer belongs to the caller, and free accepts null.
    std::free(data);
    return s;
  }
};

TEST_F(InPlace, ConvertedFileKeepsItsId) {
  // The same id goes from 5 bytes of UTF-8 to 6 of UTF-16 and then 3 of Latin-1.
  FileID id = scratch("\xc3\xa9t\xc3\xa9");
  EXPECT_TRUE(decodeFileInPlace(cache, "UTF-8", id));
  EXPECT_EQ(fromUtf16Bytes(contents(id)), u"\u00e9t\u00e9");
  EXPECT_TRUE(encodeFileInPlace(cache, "ISO-8859-1", id));
  EXPECT_EQ(contents(id), "\xe9t\xe9");
  deleteScratchFile(id);
}

TEST_F(InPlace, FailuresLeaveTheFile) {
  FileID id = scratch("x");
  // One byte is only half a unit, so the call fails and must leave the content as it was.
  EXPECT_FALSE(encodeFileInPlace(cache, "UTF-8", id));  // needs a whole unit
  EXPECT_EQ(contents(id), "x");
  deleteScratchFile(id);
  EXPECT_FALSE(decodeFileInPlace(cache, "UTF-8", id));  // gone
  EXPECT_FALSE(decodeFileInPlace(cache, "UTF-8", kNoFile));
}

}  // namespace
