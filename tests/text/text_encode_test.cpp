/*
 * Checks the three writers that turn UTF-16 text into URL encoding, a mail encoded word or plain
 * charset bytes. Each call writes to a real file through written(), which returns the file's
 * content and reports the writer's result through ok.
 */
#include "mq/text/text_encode.h"

#include <gtest/gtest.h>

#include "common/base64.h"
#include "tests/text/charset_fixture.h"

namespace {

class Encode : public CharsetDir {
 protected:
  // Runs writer on a fresh output file and returns what it wrote.
  template <typename Write>
  std::string written(Write write, bool* ok) {
    // Opening with "wb" empties the file, so no output of an earlier call remains.
    FILE* out = std::fopen(dir.file("out.txt").c_str(), "wb");
    *ok = write(out);
    // Closing flushes the buffered bytes, so it must come before the file is read back.
    std::fclose(out);
    return dir.read("out.txt");
  }
};

TEST_F(Encode, UrlEncoding) {
  useGeneratedTables();
  bool ok = false;
  EXPECT_EQ(written([&](FILE* f) { return urlEncodeText(cache, "SHIFT_JIS", f, u"a b-c"); }, &ok),
            "a+b%2Dc");
  EXPECT_TRUE(ok);
  EXPECT_EQ(written([&](FILE* f) { return urlEncodeText(cache, "SHIFT_JIS", f, u"A.z_9*+&=~"); }, &ok),
            "A.z_9%2A%2B%26%3D%7E");
  EXPECT_EQ(written([&](FILE* f) { return urlEncodeText(cache, "SHIFT_JIS", f, u"\u3042"); }, &ok),
            "%82%A0");
  EXPECT_EQ(written([&](FILE* f) { return urlEncodeText(cache, "UTF-8", f, u"\u00e9", 1); }, &ok),
            "%C3%A9");
  // Empty text counts as a failure here and in writeEncodedWord, but encodeText accepts it.
  EXPECT_EQ(written([&](FILE* f) { return urlEncodeText(cache, "SHIFT_JIS", f, u""); }, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(Encode, EncodedWord) {
  useGeneratedTables();
  bool ok = false;
  // The escape sequences switch to the two-byte set and back to ASCII around the two bytes of the
  // character.
  std::string jis = "\x1b$B$\"\x1b(B";
  std::string b64;
  base64Encode(jis.data(), jis.size(), 0, &b64);
  EXPECT_EQ(written([&](FILE* f) { return writeEncodedWord(cache, "ISO-2022-JP", f, u"\u3042"); }, &ok),
            "=?ISO-2022-JP?B?" + b64 + "?=");
  EXPECT_TRUE(ok);
  EXPECT_EQ(written([&](FILE* f) { return writeEncodedWord(cache, "UTF-8", f, u"\u00e9t\u00e9", 3); }, &ok),
            "=?UTF-8?B?w6l0w6k=?=");
  // Written whole, however long.
  std::u16string longText(300, u'\u3042');
  std::string word = written([&](FILE* f) { return writeEncodedWord(cache, "UTF-8", f, longText.c_str()); }, &ok);
  EXPECT_EQ(word.find('\n'), std::string::npos);
  // "=?", "UTF-8" and "?B?", then the base64, then "?=". The 300 characters take 3 bytes each, and
  // 900 bytes become 1200 base64 characters.
  EXPECT_EQ(word.size(), 2 + 5 + 3 + 1200 + 2);
  // These names are empty, null or hold characters that would break the word or the header line,
  // so nothing may be written.
  for (const char* bad : {"", "UTF-8\r\nBcc: x", "A B", "X?Q", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(written([&](FILE* f) { return writeEncodedWord(cache, bad, f, u"x"); }, &ok), "");
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(written([&](FILE* f) { return writeEncodedWord(cache, "UTF-8", f, u""); }, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(Encode, PlainText) {
  useGeneratedTables();
  bool ok = false;
  EXPECT_EQ(written([&](FILE* f) { return encodeText(cache, "EUC-JP", f, u"x\u3042"); }, &ok),
            "x\xa4\xa2");
  EXPECT_TRUE(ok);
  EXPECT_EQ(written([&](FILE* f) { return encodeText(cache, "BIG5", f, u"\u4e2d", 1); }, &ok),
            "\xa4\xa4");
  EXPECT_EQ(written([&](FILE* f) { return encodeText(cache, "GB2312", f, u""); }, &ok), "");
  EXPECT_TRUE(ok);
}

}  // namespace
