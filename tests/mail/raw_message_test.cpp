// The original message behind a "download message" link taken as the mail, and the
// list table keeping each message once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mq/list/list_rows.h"
#include "mq/mail/mail_raw.h"
#include "mq/text/regex.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

constexpr char kPage[] =
    "<table><tr><th>Date:</th><td>20 Dec 2004</td></tr><tr><th>From:</th><td>a@b.c</td></tr>"
    "<tr><th>Subject:</th><td>x</td></tr></table><pre>text</pre>"
    "<a href=\"raw\"><img src=\"i.png\" alt=\"Download Message\"></a>";
constexpr char kOriginal[] = "From: a@b.c\nSubject: x\n\nline one\r\n.\nlast\r";

struct OwnedRegex {
  Regex* regex;
  explicit OwnedRegex(const char16_t* text) : regex(compileRegex(text)) {}
  ~OwnedRegex() { freeRegex(regex); }
};

class RawMessage : public MailEnv {
 protected:
  std::string raw(FixtureSource* s, const char16_t* pattern = u"^\\s*Download Message\\s*$") {
    OwnedRegex p(pattern);
    std::string mail = takeMail(rawMessageMail(s, p.regex));
    EXPECT_EQ(s->liveResults(), 0);
    return mail;
  }
};

TEST_F(RawMessage, TheOriginalWithCrLfAndTheBuildField) {
  FixtureSource s;
  s.load("http://mail.test/read", kPage, nullptr);
  s.answer("http://mail.test/raw", {kOriginal, "message/rfc822", ""});
  EXPECT_EQ(raw(&s), "From: a@b.c\r\nSubject: x\r\nX-Build-By: Brisomel/1.0.8\r\n\r\n"
                     "line one\r\n.\r\nlast\r\n");
}

TEST_F(RawMessage, OtherAnswersLeaveTheMailToComposition) {
  struct Case {
    const char* what;
    const char16_t* pattern;
    FixtureAnswer answer;
  };
  const Case cases[] = {
      {"no matching link", u"^Source$", {kOriginal, "message/rfc822", ""}},
      {"an HTML page", nullptr, {"<p>Please log in</p>", "text/html", ""}},
      {"no header field first", nullptr, {"binary\x01 stuff", "application/octet-stream", ""}},
      {"an empty body", nullptr, {"", "application/octet-stream", ""}},
  };
  for (const Case& c : cases) {
    FixtureSource s;
    s.load("http://mail.test/read", kPage, nullptr);
    s.answer("http://mail.test/raw", c.answer);
    EXPECT_EQ(c.pattern ? raw(&s, c.pattern) : raw(&s), "") << c.what;
  }
  FixtureSource failing;   // the link answers nothing at all
  failing.load("http://mail.test/read", kPage, nullptr);
  EXPECT_EQ(raw(&failing), "");
}

TEST_F(RawMessage, AHeaderOnlyMessageGetsItsEmptyLine) {
  std::string mail = takeMail(writeRawMail("Subject: x", 10, "v"));
  EXPECT_EQ(mail, "Subject: x\r\nX-Build-By: v\r\n\r\n");
  EXPECT_EQ(writeRawMail(": no name\n\nbody", 16, "v"), kNoFile);
  EXPECT_EQ(writeRawMail(nullptr, 0, "v"), kNoFile);
}

// The mail a message must give: CR LF line ends, the field before the empty line.
std::string expectedRawMail(const std::string& message, const std::string& version) {
  std::string lines;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
    lines += message[i] == '\r' ? '\n' : message[i];
  }
  std::string out;
  size_t end = lines.find("\n\n");
  std::string field = "X-Build-By: " + version + "\n";
  lines = end == std::string::npos ? lines + (lines.back() == '\n' ? "" : "\n") + field + "\n"
                                   : lines.insert(end + 1, field);
  for (char c : lines) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(RawMessage, ALargeMessageIsStreamedWithLineEndsAcrossPieces) {
  // CR LF pairs and the header's end split by the read pieces, which are 64 KB long.
  const size_t piece = 64 * 1024;
  struct Case {
    const char* what;
    size_t headerBytes;   // where the empty line starts
  } cases[] = {
      {"header ends before the first piece's end", 100},
      {"CR LF of the empty line split", piece - 1},
      {"empty line starts the second piece", piece},
  };
  for (const Case& c : cases) {
    std::string message = "Subject: big\r\nX-Pad: ";
    message += std::string(c.headerBytes - message.size() - 2, 'h') + "\r\n";
    message += "\r\n";
    while (message.size() < 5 * piece) message += "body line\r\n.\rbare\n";
    message.insert(2 * piece - 1, "\r\n");   // a pair across the second edge
    FixtureSource s;
    s.load("http://mail.test/read", kPage, nullptr);
    s.answer("http://mail.test/raw", {message.c_str(), "message/rfc822", ""});
    EXPECT_TRUE(raw(&s) == expectedRawMail(message, "Brisomel/1.0.8")) << c.what;
  }
}

TEST(ListTable, ARowMetAgainIsOneMessage) {
  // The last page of a 36-message list shows rows 27 to 36 after rows 21 to 30: a row
  // met again has its texts and its link target again.
  std::vector<ListRecord> rows;
  for (uint32_t id : {1u, 2u, 3u, 2u, 4u, 3u})
    rows.push_back({{id, id * 7}, 0, int32_t(id), 5, {id * 11, id * 13}});
  rows[4].check[1] = 99;   // same first word, other second word: another message
  dropRepeatedRows(&rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].check[0], 1u);
  EXPECT_EQ(rows[1].check[0], 2u);
  EXPECT_EQ(rows[2].check[0], 3u);
  EXPECT_EQ(rows[3].check[1], 99u);
}

}  // namespace
