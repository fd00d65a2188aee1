/*
 * Checks how UTF-16 text from a page becomes mail header lines: trimming, folding, encoded words,
 * and the refusal of names that cannot be a field. The fixture holds one charset cache and one
 * writer for a whole test, and its helper resets the writer, writes a single field and reads the
 * finished bytes back, so expected values are complete lines with CR LF. Further tests cover
 * finding the address part of a text, the multipart boundary, the length limit of a charset name,
 * and quoted-printable bodies.
 */
#include <gtest/gtest.h>

#include <string>

#include "mq/mail/mail_header.h"
#include "mq/mail/mail_writer.h"
#include "mq/text/charset_cache.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

class MailHeader : public MailEnv {
 protected:
  // The base class goes first because it opens the scratch folder; the cache must exist before the
  // writer that is given it.
  void SetUp() override {
    MailEnv::SetUp();
    cache = createCharsetCache();
    ASSERT_TRUE(openMailWriter(&w, cache));
  }
  // Runs in the reverse order of SetUp: the writer's file is closed and deleted while the cache
  // and the scratch folder still exist.
  void TearDown() override {
    w.mail.closeAndDelete();
    destroyCharsetCache(cache);
    MailEnv::TearDown();
  }
  // May be called many times in one test. The reset gives each call an empty mail, and the charset
  // is set every time, so none carries over from the call before.
  std::string header(const char* name, const char16_t* text, const char* charset = "UTF-8") {
    EXPECT_TRUE(resetMailWriter(&w));
    setMailCharset(&w, charset);
    writeHeader(&w, name, text);
    return finishAndRead(&w);
  }
  CharsetCache* cache = nullptr;
  MailWriter w;
};

// Blanks around each line are trimmed, and a further line becomes a continuation starting with a
// tab. An empty line ends the field, which is why "lost" disappears, and an empty first line drops
// the field altogether. A lone CR, U+2028 or vertical tab turns into a space. A name containing a
// space or colon writes nothing.
TEST_F(MailHeader, FieldsAndContinuationLines) {
  struct Case {
    // Null writes just a continuation line for the field before it.
    const char* name;
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {"Subject", u"Hello", "Subject: Hello\r\n"},
      {"Subject", u"  padded \t ", "Subject: padded\r\n"},
      {"Subject", u"one\n   two\r\n\nlost", "Subject: one\r\n\ttwo\r\n"},
      {nullptr, u"continued", "\tcontinued\r\n"},
      {"X-Note", u"tab\there", "X-Note: tab\there\r\n"},
      // A page cannot start a header line of its own.
      {"Subject", u"hi\rBcc: victim@example.com", "Subject: hi Bcc: victim@example.com\r\n"},
      {"Subject", u"hi\r\nBcc: victim@example.com", "Subject: hi\r\n\tBcc: victim@example.com\r\n"},
      {"Subject", u"a\u2028b\x0b" u"c", "Subject: a b c\r\n"},
      {"Subject", u"", ""},
      {"Subject", u"   \n text", ""},
      {"Bad Name", u"x", ""},
      {"Bad:Name", u"x", ""},
  };
  // The expected text is repeated as the failure message to tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(header(c.name, c.text), c.expected) << c.expected;
}

TEST_F(MailHeader, NonAsciiWordsBecomeEncodedWords) {
  // Both Japanese words share one encoded word with the space between them inside it, because mail
  // readers drop blanks between two neighbouring encoded words. The ASCII address stays outside.
  EXPECT_EQ(header("From", u"\u5C71\u7530 \u592A\u90CE <yamada@example.jp>"),
            "From: =?UTF-8?B?5bGx55SwIOWkqumDjg==?= <yamada@example.jp>\r\n");
  EXPECT_EQ(header("Subject", u"Re: caf\u00E9 ok"), "Subject: Re: =?UTF-8?B?Y2Fmw6k=?= ok\r\n");
  // The same word gives other Base64 here because the bytes differ: the last letter is C3 A9 in
  // UTF-8 and the single byte E9 in ISO-8859-1.
  EXPECT_EQ(header("Subject", u"Re: caf\u00E9 ok", "ISO-8859-1"),
            "Subject: Re: =?ISO-8859-1?B?Y2Fm6Q==?= ok\r\n");
  // Without a charset the words go out as ASCII with "?".
  EXPECT_EQ(header("Subject", u"x \u4E00y", ""), "Subject: x ?y\r\n");
}

// Twelve characters of 3 bytes are 36 bytes, or 48 Base64 characters; with the 12 characters of
// "=?UTF-8?B?" and "?=" that makes 60, and 69 after "Subject: ", within the limit of 78. Each word
// holds whole characters, so it can be decoded by itself.
TEST_F(MailHeader, LongEncodedTextIsSplitIntoFoldedWords) {
  std::u16string text(40, u'\u3042');
  std::string out = header("Subject", text.c_str());
  EXPECT_EQ(out.rfind("Subject: =?UTF-8?B?", 0), 0u);
  size_t words = 0;
  // Stepping one past each match keeps find from returning the same word again.
  for (size_t at = 0; (at = out.find("=?UTF-8?B?", at)) != std::string::npos; ++at) ++words;
  EXPECT_EQ(words, 4u);  // 12 + 12 + 12 + 4 characters
  // The length is counted without CR LF. Every line is reached because a header ends with CR LF.
  for (size_t start = 0, end; (end = out.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_LE(end - start, 78u);
}

TEST_F(MailHeader, Iso2022JpWordsWhenTablesExist) {
  // The tables are there only when DIST names a build folder holding them, so a run without it
  // skips instead of failing.
  if (!haveTables()) GTEST_SKIP() << "no generated charset tables";
  std::string out = header("Subject", u"\u4F1A\u8B70", "ISO-2022-JP");
  // ESC $ B 0x32 0x71 0x35 0x444 ESC ( B in Base64.
  EXPECT_EQ(out, "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\r\n");
}

TEST_F(MailHeader, AddressPart) {
  struct Case {
    const char16_t* text;
    const char16_t* part;  // null: none
  } cases[] = {
      {u"  Taro <taro@example.com> (office)", u"Taro <taro@example.com>"},
      {u"taro@example.com", u"taro@example.com"},
      {u"a@b, c@d.example_x more", u"a@b, c@d.example_x"},
      {u"\u5C71\u7530 <y@example.jp>", u"\u5C71\u7530 <y@example.jp>"},
      {u"no address here", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    // Offset and length count UTF-16 units within the given text; nothing is copied.
    size_t start = 0, length = 0;
    bool ok = addressPart(c.text, &start, &length);
    ASSERT_EQ(ok, c.part != nullptr);
    if (ok) {
      EXPECT_EQ(std::u16string(c.text + start, length), c.part);
    }
  }
}

TEST_F(MailHeader, BoundaryFromTheUniqueId) {
  // Each number takes eight hex digits, the first in lower case and padded with zeros, the second
  // in upper case: 0xABCDEF becomes 00abcdef.
  setBoundaryFromId(&w, 0xABCDEF, 0x1234ABCD);
  EXPECT_STREQ(w.boundary, "--------------------00abcdef1234ABCD");
  // A name of 64 characters is not stored, not even shortened; one of 63 is kept whole.
  setMailCharset(&w, std::string(64, 'A').c_str());
  EXPECT_STREQ(w.charset, "");
  setMailCharset(&w, std::string(63, 'A').c_str());
  EXPECT_EQ(std::string(w.charset).size(), 63u);
}

TEST(QuotedPrintable, LinesStayShortAndBytesSurvive) {
  // The "=" must be escaped because it starts an escape itself. The space before the line end
  // becomes =20, since trailing blanks may be lost in transport, and a bare LF becomes CR LF.
  EXPECT_EQ(quotedPrintable("caf\xC3\xA9 = ok\r\nnext \n"), "caf=C3=A9 =3D ok\r\nnext=20\r\n");
  // Each byte turns into three characters, 600 in all, so the text has to be broken by soft line
  // ends.
  std::string long_(200, '\xE3');
  std::string out = quotedPrintable(long_);
  for (size_t start = 0, end; start < out.size(); start = end + 2) {
    end = out.find("\r\n", start);
    // The last line may have no CR LF; it then runs to the end of the text, and the step of two
    // ends the loop.
    if (end == std::string::npos) end = out.size();
    EXPECT_LE(end - start, 76u);
  }
  EXPECT_FALSE(hasEightBitBytes("plain text"));
  EXPECT_TRUE(hasEightBitBytes("caf\xC3\xA9"));
}

}  // namespace
