// The link beside a shortened recipient list, found only on the recipient lines.
#include <gtest/gtest.h>

#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_show_all.h"
#include "mq/text/regex.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

// The shipped default of the SHOW_ALL key.
constexpr const char16_t* kShowAll =
    u"^\\W*(Show all( recipients)?|All recipients|すべて表示|全て表示)\\W*$";

// One page for each row; the name ends up in the test's name and so must be unique and free of
// blanks.
struct ShowAllCase {
  const char* name;
  const char* html;
  const char* href;   // of the link found; "none" without one
};

// The rows that expect "none" mark the limits of the search: a link on the sender's line, one in
// the next div, one with sixteen images before it, and one with further words. "Show all headers"
// fails because the pattern must match the whole link text, while brackets pass as \W. Words split
// by markup, as in "<b>Show</b> all", are matched together.
const ShowAllCase kCases[] = {
    {"divLineAfterTo",
     "<div><em>Subject:</em> Meeting</div><div><em>From:</em> Alice &lt;a@x.example&gt;</div>"
     "<div><em>To:</em> Test Bed &lt;t@x.example&gt; [<a href=\"read?id=1&amp;allto=1\">"
     "Show All</a>]</div><div><em>Cc:</em> Dave &lt;d@x.example&gt;</div>"
     "<div>Let us meet.</div>",
     "read?id=1&allto=1"},
    {"tableRowWithWordsInTwoTexts",
     "<table><tr><th>From:</th><td>a@x.example</td></tr>"
     "<tr><th>To:</th><td>b@x.example <a href=\"all\"><b>Show</b> all</a></td></tr></table>",
     "all"},
    {"ccLine",
     "<div><b>To:</b> b@x.example</div><div><b>Cc:</b> c@x.example, "
     "<a href=\"cc-all\">Show all recipients</a></div>",
     "cc-all"},
    {"japaneseWording",
     "<div>宛先: b@x.example <a href=\"all\">[すべて表示]</a></div>",
     "all"},
    {"linkOnTheSendersLine",
     "<div><b>From:</b> a@x.example <a href=\"from-all\">Show all</a></div>"
     "<div><b>To:</b> b@x.example</div>",
     "none"},
    {"linkOnTheLineAfterTo",
     "<div><b>To:</b> b@x.example</div><div><a href=\"folders\">Show all</a></div>",
     "none"},
    {"linkBeyondTheReach",
     "<b>To:</b> b@x.example <img src=\"1\"><img src=\"2\"><img src=\"3\"><img src=\"4\">"
     "<img src=\"5\"><img src=\"6\"><img src=\"7\"><img src=\"8\"><img src=\"9\">"
     "<img src=\"10\"><img src=\"11\"><img src=\"12\"><img src=\"13\"><img src=\"14\">"
     "<img src=\"15\"><img src=\"16\"> <a href=\"far\">Show all</a>",
     "none"},
    {"otherWordsInTheLink",
     "<div><b>To:</b> b@x.example <a href=\"headers\">Show all headers</a></div>",
     "none"},
    {"noRecipientLabel",
     "<div><b>From:</b> a@x.example</div><div><a href=\"all\">Show all</a></div>",
     "none"},
};

// The rows differ in data alone, so the fixture adds nothing but the parameter to the mail
// environment.
class ShowAllLink : public MailEnv, public ::testing::WithParamInterface<ShowAllCase> {};

TEST_P(ShowAllLink, IsFoundOnRecipientLinesOnly) {
  const ShowAllCase& c = GetParam();
  FixtureSource source;
  setDefaultPatterns(&source);
  // The page is read as UTF-8, which the Japanese label and link text in the table depend on.
  ASSERT_TRUE(source.load("http://mail.test/read?id=1", c.html, "UTF-8"));
  RegexPtr showAll(compileRegex(kShowAll));
  // Checked first, because a null pattern finds no link and every "none" row would then pass
  // without testing anything.
  ASSERT_TRUE(showAll);
  OwnedHits to(source.labelHits(kSlotTo)), cc(source.labelHits(kSlotCc));
  // The result is the node index of the link, or -1. Both label lists are passed, since a link may
  // stand on the To line or the Cc line.
  int32_t link = recipientListLink(source.page(), showAll.get(), to.list, cc.list);
  // A negative index must not reach the attribute lookup; the null put in its place becomes "none"
  // below.
  const WChar* href = link >= 0 ? attributeValueAt(source.page(), link, kAttrHref) : nullptr;
  // The attribute is compared as the parser decoded it, so &amp; in the page is a plain & in the
  // expected target.
  EXPECT_EQ(href ? utf16ToUtf8(href) : std::string("none"), c.href);
}

INSTANTIATE_TEST_SUITE_P(Pages, ShowAllLink, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept apart from ShowAllLink because its test takes no row from the table.
class ShowAllLinkWithout : public MailEnv {};

// One page that does have a link is asked three times. The last call finds it, which shows that
// the two failures before come from the missing argument and not from the page.
TEST_F(ShowAllLinkWithout, PatternOrLabelsFindsNone) {
  FixtureSource source;
  setDefaultPatterns(&source);
  ASSERT_TRUE(source.load("http://mail.test/read?id=1",
                          "<div><b>To:</b> b@x.example <a href=\"all\">Show all</a></div>",
                          "UTF-8"));
  RegexPtr showAll(compileRegex(kShowAll));
  OwnedHits to(source.labelHits(kSlotTo));
  // Without a pattern no link can match, even on a To line.
  EXPECT_EQ(recipientListLink(source.page(), nullptr, to.list, nullptr), -1);
  // Without label lists there is no recipient line to search, so a matching link elsewhere is not
  // taken.
  EXPECT_EQ(recipientListLink(source.page(), showAll.get(), nullptr, nullptr), -1);
  // The To list alone is enough; a null Cc list is allowed. Index 0 would be a valid node, hence
  // the comparison with 0 and not a test for nonzero.
  EXPECT_GE(recipientListLink(source.page(), showAll.get(), to.list, nullptr), 0);
}

}  // namespace
