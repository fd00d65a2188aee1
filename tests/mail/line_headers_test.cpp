// Header blocks laid out as lines outside tables.
#include <gtest/gtest.h>

#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_line_headers.h"
#include "mq/mail/mail_writer.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

// MailEnv supplies the scratch folder from which finishAndRead reads the mail back, and the UTC
// zone, so the expected dates do not depend on the machine.
class LineHeaders : public MailEnv {
 protected:
  // The header lines, "none" without a block; *endText is the first text after the block.
  std::string headersOf(const std::string& html, std::string* endText = nullptr) {
    // The source must outlive everything below: the writer uses its converter, and the document
    // searched for endText belongs to it. Declared first, it is destroyed last.
    FixtureSource source;
    setDefaultPatterns(&source);
    EXPECT_TRUE(source.load("http://mail.test/read?id=1", html, "UTF-8"));
    HitList* from = source.labelHits(kSlotFrom);
    MailWriter w;
    EXPECT_TRUE(openMailWriter(&w, source.converter()));
    setMailCharset(&w, "UTF-8");
    // The result is a node index into the page, the place where the header block ends, or a
    // negative number when there is no block.
    int32_t end = writeLineHeaders(&source, source.page(), from, &w, kTestNow);
    freeHitList(from);
    // Finishing comes before the result is looked at, so the scratch file is read and deleted for
    // pages without a block too.
    std::string out = finishAndRead(&w);
    // Without a block *endText stays as the caller passed it.
    if (endText && end >= 0) {
      const HtmlDocument* doc = source.page();
      // The node at the returned index counts as well, so a text standing right at the end of the
      // block is the one reported.
      for (int32_t i = end; i < doc->nodeCount; ++i)
        if (doc->nodes[i].tag == kTagString) {
          *endText = toNarrowString(poolText(doc, doc->nodes[i].data));
          break;
        }
    }
    // A negative end hides whatever the writer holds. A block that was found but gave no lines
    // would come back as "", which keeps the two outcomes apart.
    return end < 0 ? "none" : out;
  }
};

struct LineCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  const char* html;
  // The exact bytes with CR LF after each line, or "none" when no block may be found.
  const char* headers;
  const char* after;   // the first text after the block
};

// Each row is a different way of marking lines: div, br, li, dt with dd, and p. In
// listItemsOnOneLine two links with just a space between them must come out joined by ", ", and
// 10:30 without seconds as 10:30:00.
const LineCase kCases[] = {
    {"divWithEmLabels",
     "<div>U (Message 32 of 40)</div><hr /><p>"
     "<div><em>Subject:</em> Quarterly report (PDF attached) </div>"
     "<div><em>Date:</em> 2024/03/04 17:57:09 +0000 </div>"
     "<div><em>From:</em> Heidi Reports &lt;heidi@lab.example&gt; </div>"
     "<div><em>To:</em> Carol Chen &lt;carol@lab.example&gt; </div>"
     "<div><em>Cc:</em> Judy Cc &lt;judy@lab.example&gt;, kim@lab.example </div>"
     "<div><em>Attachment:</em> report.pdf (application/pdf) 2 KB</div></p>"
     "<p><hr /></p><div>Hi,<br />the report.</div>",
     "Subject: Quarterly report (PDF attached)\r\n"
     "Date: Mon, 4 Mar 2024 17:57:09 +0000\r\n"
     "From: Heidi Reports <heidi@lab.example>\r\n"
     "To: Carol Chen <carol@lab.example>\r\n"
     "Cc: Judy Cc <judy@lab.example>, kim@lab.example\r\n",
     "Hi,"},   // the attachment line belongs to the block, and is not copied
    {"boldLabelsAndBreaks",
     "<b>From:</b> alice@example.com<br><b>Subject:</b> Hello <i>there</i><br>"
     "<b>X-Mailer:</b> Web 1<br>Body text<br>",
     "From: alice@example.com\r\nSubject: Hello there\r\nX-Mailer: Web 1\r\n", "Body text"},
    {"listItemsOnOneLine",
     "<ul><li><b>Date:</b> 2004/12/20 10:30 +0900</li><li><b>From:</b> Taro "
     "&lt;t@example.com&gt;</li><li><b>To:</b> <a href=x>a@example.jp</a> <a href=y>"
     "b@example.jp</a></li></ul><div>Text</div>",
     "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\nFrom: Taro <t@example.com>\r\n"
     "To: a@example.jp, b@example.jp\r\n", "Text"},
    {"definitionList",
     "<dl><dt>From</dt><dd>bob@example.org</dd><dt>Subject</dt><dd>Lunch</dd></dl>"
     "<div>See you</div>",
     "From: bob@example.org\r\nSubject: Lunch\r\n", "See you"},
    {"labelAndValueInOneText",
     "<p>Subject: Notes</p><p>From: Ann &lt;ann@example.net&gt;</p><div>Body</div>",
     "Subject: Notes\r\nFrom: Ann <ann@example.net>\r\n", "Body"},
    // A sender label with no value nowhere is no header block.
    {"senderWithoutValue", "<div>From</div><div>nothing here</div>", "none", ""},
    {"noSender", "<div>Date: 2004/12/20</div><div>Subject: x</div>", "none", ""},
    // A value that begins like a label is still the value of the label before it.
    {"valueLikeALabel", "<div><em>Subject:</em> Date: moved</div><div><em>From:</em> "
     "c@example.com</div><div>Hi</div>",
     "Subject: Date: moved\r\nFrom: c@example.com\r\n", "Hi"},
};

class LineHeaderCases : public LineHeaders, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineHeaderCases, ReadsTheBlock) {
  const LineCase& c = GetParam();
  std::string after;
  EXPECT_EQ(headersOf(c.html, &after), c.headers);
  // An empty string means that the row makes no claim about the following text, as in the rows
  // expecting "none", where there is no end to search from.
  if (*c.after) {
    EXPECT_EQ(after, c.after);
  }
}

// Naming the cases after their rows makes a failure read ReadsTheBlock/definitionList instead of
// ending in a bare index.
INSTANTIATE_TEST_SUITE_P(Layouts, LineHeaderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
