#include "mq/html/html_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mq/html/html_parser.h"
#include "tests/common/test_dir.h"

namespace {

struct Pattern {
  Regex* re;
  explicit Pattern(const char16_t* p) : re(compileRegex(p)) {}
  ~Pattern() { freeRegex(re); }
};

class Queries : public ::testing::Test {
 protected:
  HtmlDocument doc;
  NoScriptHost host;
  void load(const std::string& page) {
    resetDocumentTree(&doc);
    std::u16string text(page.begin(), page.end());
    parseHtmlText(&doc, text.c_str(), &host);
    runTablePass(&doc);
  }
  int32_t last() const { return doc.nodeCount - 1; }
  // Hits as "node:score" in list order.
  static std::vector<std::string> describe(HitList* list) {
    std::vector<std::string> out;
    for (int32_t i = 0; list && i < list->count(); ++i)
      out.push_back(std::to_string((*list)[i].node) + ":" + std::to_string((*list)[i].score));
    freeHitList(list);
    return out;
  }
};

TEST_F(Queries, FindTextsSkipsLongTexts) {
  std::string thirty(26, 'x'), thirtyOne(27, 'x');
  // Text after the last tag makes no node, hence the closing <br>.
  load("<br>Date" + thirty + "<br>Date" + thirtyOne + "<br>Subject<br>Date<br>");
  Pattern date(u"date");
  // The 30-character text matches 4 of 30 (13%); the 4-character one fully.
  EXPECT_EQ(describe(findTexts(&doc, date.re, 0, last(), false)),
            (std::vector<std::string>{"7:100", "1:13"}));
  Pattern ject(u"ject");
  EXPECT_TRUE(describe(findTexts(&doc, ject.re, 0, last(), true)).empty());
  EXPECT_EQ(findTexts(&doc, date.re, 0, doc.nodeCount, false), nullptr);  // out of range
  EXPECT_EQ(findTexts(&doc, date.re, -1, 2, false), nullptr);
}

TEST_F(Queries, FindLinksByTextScoresByShare) {
  load("<a href=1>Next</a><a href=2>Next page</a><a href=3><img alt=next></a><a>open");
  Pattern next(u"next");
  std::vector<std::string> got = describe(findLinksByText(&doc, next.re, 0, last()));
  // "Next page": 4 of its 8 letters.
  EXPECT_EQ(got, (std::vector<std::string>{"0:100", "6:100", "3:50"}));
  HitList* hits = findLinksByText(&doc, next.re, 0, last());
  EXPECT_EQ((*hits)[1].extra, -1);  // only an alt text matched
  freeHitList(hits);
}

// A link is scored by its whole text (its texts and alt texts joined by blanks); only
// letters and digits weigh, so a menu arrow in front of a word costs nothing.
TEST_F(Queries, FindLinksByTextReadsTheWholeLink) {
  struct Case { const char* link; const char16_t* pattern; int score; };
  const Case cases[] = {
      {"<a href=x><span>&#9662;</span> Mail</a>", u"Mail", 100},
      {"<a href=x>Mail</a>", u"Mail", 100},
      {"<a href=x><b>Next</b> <i>page</i></a>", u"^\\W*Next\\s+page\\W*$", 100},
      {"<a href=x><img alt=Next> Page</a>", u"^Next Page$", 100},
      {"<a href=x>Mail preferences</a>", u"Mail", 26},
      {"<a href=x>&raquo;</a>", u"\u00BB", 100},   // symbols only: counted as they are
      {"<a href=x>Inbox</a>", u"Mail", -1},
  };
  for (const Case& c : cases) {
    load(std::string(c.link) + "<br>");
    Pattern p(c.pattern);
    std::vector<std::string> got = describe(findLinksByText(&doc, p.re, 0, last()));
    if (c.score < 0) {
      EXPECT_TRUE(got.empty()) << c.link;
      continue;
    }
    EXPECT_EQ(got, (std::vector<std::string>{"0:" + std::to_string(c.score)})) << c.link;
  }
}

TEST_F(Queries, LinksNearLabelInTableRows) {
  load("<table>"
       "<tr><td><a href=prev>p</a></td></tr>"
       "<tr><td><a href=same>s</a></td><td>Inbox</td></tr>"
       "<tr><td><a href=next>n</a></td></tr>"
       "</table>");
  Pattern inbox(u"inbox");
  HitList* hits = findLinksNearText(&doc, inbox.re, 0, last());
  ASSERT_NE(hits, nullptr);
  int32_t prev = -1, same = -1, next = -1;
  for (int32_t i = 0; i < hits->count(); ++i) {
    const WChar* href = attributeValueAt(&doc, (*hits)[i].node, kAttrHref);
    std::u16string h(href);
    int32_t s = (*hits)[i].score;
    if (h == u"prev") prev = s;
    if (h == u"same") same = s;
    if (h == u"next") next = s;
  }
  freeHitList(hits);
  EXPECT_GE(same, 0);
  EXPECT_LT(same, 1000);
  EXPECT_GE(prev, 1000);
  EXPECT_GE(next, 1000);
}

TEST_F(Queries, LinksNearLabelOnALine) {
  load("<div><a href=far>f</a><br><a href=near>n</a> Trash <a href=after>a</a><br>x<br><a href=gone>g</a>");
  Pattern trash(u"trash");
  HitList* hits = findLinksNearText(&doc, trash.re, 0, last());
  ASSERT_NE(hits, nullptr);
  std::vector<std::u16string> order;
  for (int32_t i = 0; i < hits->count(); ++i)
    order.push_back(attributeValueAt(&doc, (*hits)[i].node, kAttrHref));
  freeHitList(hits);
  // Nearest first, a line break costs 1000; the link behind the second break is out.
  EXPECT_EQ(order, (std::vector<std::u16string>{u"after", u"near", u"far"}));
}

TEST_F(Queries, LinksNearSeveralLabelsComeOnceEach) {
  load("<table>"
       "<tr><td>File</td><td><a href=1>one</a></td></tr>"
       "<tr><td>File</td><td><a href=2>two</a></td></tr>"
       "<tr><td>File</td><td><a href=3>three</a></td></tr>"
       "</table><div><a href=4>File</a></div>");
  Pattern file(u"file");
  HitList* hits = findLinksNearText(&doc, file.re, 0, last());
  ASSERT_NE(hits, nullptr);
  std::vector<std::u16string> links;
  for (int32_t i = 0; i < hits->count(); ++i) {
    links.push_back(attributeValueAt(&doc, (*hits)[i].node, kAttrHref));
    EXPECT_LT((*hits)[i].score, 1000);  // each by the label of its own row or line
  }
  freeHitList(hits);
  std::sort(links.begin(), links.end());
  EXPECT_EQ(links, (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
}

TEST_F(Queries, InputsOptionsAndForms) {
  load("<form><input name=a><input type=search name=b><input type=PASSWORD name=c>"
       "<select name=s><option value=1>Inbox<option>Trash</select></form>"
       "<a href='JavaScript:go()'>x</a><form>");
  int32_t bit = 0;
  EXPECT_TRUE(inputType(&doc, 1, &bit));
  EXPECT_EQ(bit, kInputText);
  EXPECT_FALSE(inputType(&doc, 2, &bit));
  EXPECT_TRUE(isInputOfType(&doc, 3, kInputPassword | kInputText));
  EXPECT_EQ(describe(findFormInputs(&doc, 0, kInputText | kInputPassword)),
            (std::vector<std::string>{"1:0", "3:0"}));
  int32_t count = 0;
  EXPECT_TRUE(formNodeCount(&doc, 0, &count));
  EXPECT_EQ(count, 9);
  EXPECT_FALSE(formNodeCount(&doc, 1, &count));
  Pattern trash(u"trash");
  EXPECT_EQ(describe(findFormOptions(&doc, trash.re, 0)), (std::vector<std::string>{"4:100"}));
  EXPECT_EQ(describe(findScriptLinks(&doc)), (std::vector<std::string>{"11:0"}));
  Pattern one(u"^1$");
  EXPECT_EQ(describe(matchInputValues(&doc, one.re, findInputs(&doc, 0, 1000, kInputText))),
            std::vector<std::string>{});
}

// Button elements are form controls as browsers read them: submit unless their type
// says otherwise, labelled by their content, left out when disabled.
TEST_F(Queries, ButtonsAreControlsLabelledByTheirText) {
  struct Case { const char* page; int32_t bit; const char* label; bool found; };
  const Case cases[] = {
      {"<form><button>Log in</button></form>", kInputSubmit, "Log in", true},
      {"<form><button type=SUBMIT name=go value=1>Sign <b>in</b></button></form>",
       kInputSubmit, "Sign in", true},
      {"<form><button type=odd>Log in</button></form>", kInputSubmit, "Log in", true},
      {"<form><button type=reset>Clear</button></form>", kInputReset, "Clear", true},
      {"<form><button type=button><img alt=\"Log in\"></button></form>", kInputButton,
       "Log in", true},
      {"<form><button disabled>Log in</button></form>", kInputSubmit, "Log in", false},
      {"<form><button disabled=disabled>Log in</button></form>", kInputSubmit, "Log in", false},
      {"<form><input type=submit value=\"Log in\"></form>", kInputSubmit, "Log in", true},
      {"<form><input type=submit value=\"Log in\" disabled></form>", kInputSubmit, "Log in",
       false},
  };
  Pattern login(u"Log ?in|Sign in");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    load(c.page);
    int32_t bit = 0;
    ASSERT_TRUE(inputType(&doc, 1, &bit));
    EXPECT_EQ(bit, c.bit);
    int32_t offset = 0;
    std::u16string label = controlLabel(&doc, 1, &offset);
    EXPECT_EQ(std::string(label.begin(), label.end()), c.label);
    HitList* all = findFormInputs(&doc, 0, kInputSubmit | kInputButton | kInputReset);
    std::vector<std::string> found = describe(matchInputValues(&doc, login.re, all));
    EXPECT_EQ(found.size(), (c.found && c.bit != kInputReset) ? 1u : 0u);
  }
}

TEST_F(Queries, BodyRegionPrefersLongestPre) {
  load("<pre>" + std::string(10, 'a') + "</pre><br><pre>" + std::string(500, 'b') + "</pre>");
  HitList* hits = findBodyRegion(&doc, 0);
  ASSERT_NE(hits, nullptr);
  EXPECT_EQ((*hits)[0].score, 500);
  EXPECT_EQ((*hits)[0].extra, 2);  // "pre" and its text
  EXPECT_EQ((*hits)[1].score, 10);
  freeHitList(hits);
}

TEST_F(Queries, BodyRegionWeighsTextLines) {
  // Three lines joined by four line breaks: C + 80 * B.
  load("<table><td>menu</td></table>Hello<br>See <a href=x>http://x/</a><br>"
       "<a href=y>click</a><br>bye<br><table>");
  HitList* hits = findBodyRegion(&doc, 0);
  ASSERT_NE(hits, nullptr);
  EXPECT_EQ((*hits)[0].node, 5);  // "Hello" starts the run; "click" in a link ends it
  freeHitList(hits);
}

// Links to settings pages go behind the others: a "Mail" link to the mail preferences
// never wins over the one that leads to the mail.
TEST_F(Queries, SinkLinksByTarget) {
  load("<a href=\"/prefs.php?app=imp\">Mail</a><a href=\"/mail/list\"><span>&#9662;</span> "
       "Mail</a><a href=\"/options\">Mail</a><a href=\"/mail/other\">Mail</a><br>");
  Pattern mail(u"Mail"), settings(u"(pref|option|setting)");
  HitList* hits = findLinksByText(&doc, mail.re, 0, last());
  ASSERT_NE(hits, nullptr);
  sinkLinksByTarget(&doc, hits, settings.re);
  std::vector<std::u16string> order;
  for (int32_t i = 0; i < hits->count(); ++i)
    order.push_back(attributeValueAt(&doc, (*hits)[i].node, kAttrHref));
  EXPECT_EQ(order, (std::vector<std::u16string>{u"/mail/list", u"/mail/other",
                                                 u"/prefs.php?app=imp", u"/options"}));
  sinkLinksByTarget(&doc, hits, nullptr);   // no pattern: no change
  EXPECT_EQ(std::u16string(attributeValueAt(&doc, (*hits)[0].node, kAttrHref)), u"/mail/list");
  freeHitList(hits);
}

// A message text of one line counts (as a run with one break would), and a run ends
// where text continues outside the boxes the run's text began in.
TEST_F(Queries, BodyRegionOfOneLineEndsWithItsBoxes) {
  struct Case { const char* page; const char* best; int32_t runs; };
  const Case cases[] = {
      {"<div><div>Only one line of text.</div></div><div>Menu</div><a href=x>Out</a><br>",
       "Only one line of text.", 2},
      {"<div><div>A much longer single line of text</div></div><div>one<br>two<br>3<br>4</div>"
       "</html>", "one", 2},   // many lines win
      {"<div><div>first</div><div>second<br>third</div></div><a href=x>Out</a><br>",
       "first", 1},   // boxes side by side in one box stay one run
  };
  for (const Case& c : cases) {
    load(c.page);
    HitList* hits = findBodyRegion(&doc, 0);
    ASSERT_NE(hits, nullptr) << c.page;
    EXPECT_EQ(hits->count(), c.runs) << c.page;
    int32_t node = (*hits)[0].node;
    while (node < doc.nodeCount && doc.nodes[node].tag != kTagString) ++node;
    std::u16string text(poolText(&doc, doc.nodes[node].data));
    EXPECT_EQ(std::string(text.begin(), text.end()), c.best) << c.page;
    freeHitList(hits);
  }
}

}  // namespace
