/*
 * Checks the header lines made from a message page whose fields stand in a table. For each page
 * the fixture loads the HTML, looks up the date, sender and subject labels, passes the three hit
 * lists to writePageHeaders and reads the written mail back. The tests then vary the layout: label
 * and value in one text, in separate cells or all in one cell, addresses hidden in attributes, one
 * link per recipient, and Japanese labels. Expected strings follow the order of the rows in the
 * page and contain the whole output, so an extra line fails as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_page_headers.h"
#include "mq/mail/mail_writer.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

// Each call of headersOf builds its own source and writer, so one test can try several pages
// without state passing between them.
class PageHeaders : public MailEnv {
 protected:
  // The header lines the page gives, or "none" without a header block.
  std::string headersOf(const std::string& html, const char* charset = "UTF-8",
                        int32_t* end = nullptr) {
    // Declared before the writer and so destroyed after it, as the writer works with this source's
    // converter.
    FixtureSource source;
    setDefaultPatterns(&source);
    EXPECT_TRUE(source.load("http://mail.test/read?id=1", html, charset));
    // These three lists are what the block is located by. They belong to the caller and are freed
    // below, once the headers are written; other fields such as To and Cc need no list here.
    HitList* date = source.labelHits(kSlotDate);
    HitList* from = source.labelHits(kSlotFrom);
    HitList* subject = source.labelHits(kSlotSubject);
    MailWriter w;
    EXPECT_TRUE(openMailWriter(&w, source.converter()));
    // The page's charset is also the mail's, so it decides how words outside ASCII are encoded.
    setMailCharset(&w, charset);
    int32_t blockEnd = writePageHeaders(&source, source.page(), date, from, subject, &w, kTestNow);
    freeHitList(date);
    freeHitList(from);
    freeHitList(subject);
    // Set in every case, so a caller sees a negative value when there is no block.
    if (end) *end = blockEnd;
    // Called even when no block was found, because reading the mail back also deletes its scratch
    // file.
    std::string out = finishAndRead(&w);
    return blockEnd < 0 ? "none" : out;
  }
};

// Fields with names of their own, such as X-Mailer and Organization, are copied under those names.
// Content-Type and MIME-Version are left out although the page shows them, and "Empty:" gives no
// line because it has no value.
TEST_F(PageHeaders, LabelAndValueInOneText) {
  std::string page =
      "<table><tr><td>Date: 2004/12/20 10:30 +0900</td></tr>"
      "<tr><td>From: Taro &lt;t@example.com&gt;</td></tr>"  // labels are short texts
      "<tr><td>Subject: Meeting notes</td></tr>"
      "<tr><td>To: hanako@example.jp</td></tr>"
      "<tr><td>Cc: jiro@example.jp, Saburo &lt;saburo@example.jp&gt;</td></tr>"
      "<tr><td>X-Mailer: WebMail 2.0</td></tr>"
      "<tr><td>Organization: Example Corp</td></tr>"
      "<tr><td>Content-Type: text/html</td></tr>"
      "<tr><td>MIME-Version: 2.0</td></tr>"
      "<tr><td>Empty:</td></tr>"
      "</table><pre>body</pre>";
  EXPECT_EQ(headersOf(page),
            "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"
            "From: Taro <t@example.com>\r\n"
            "Subject: Meeting notes\r\n"
            "To: hanako@example.jp\r\n"
            "Cc: jiro@example.jp, Saburo <saburo@example.jp>\r\n"
            "X-Mailer: WebMail 2.0\r\n"
            "Organization: Example Corp\r\n");
}

// "20 Dec 10:30" has no year. With the fixed now in June 2026, December 2026 would lie ahead, so
// the date is taken as 20 Dec 2025. Without a zone in the text the line ends in -0000, which in
// mail means that the local zone is unknown.
TEST_F(PageHeaders, SeparateCellsAndTheYearRule) {
  // The third cell of the Subject row and the second Date row are there to be ignored: a field
  // takes its value from the cell after the label, and the date is written once.
  std::string page =
      "<table><tr><td>Date</td><td>20 Dec 10:30</td></tr>"
      "<tr><td>From</td><td><a href=\"mailto:y@example.jp\">\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA"
      "\xE9\x83\x8E &lt;yamada@example.jp&gt;</a></td></tr>"
      "<tr><td>Subject</td><td>Hello</td><td>ignored, same line</td></tr>"
      "<tr><td>Date</td><td>a second date label is not copied</td></tr>"
      "</table>";
  EXPECT_EQ(headersOf(page),
            "Date: Sat, 20 Dec 2025 10:30:00 -0000\r\n"
            "From: =?UTF-8?B?5bGx55Sw5aSq6YOO?= <yamada@example.jp>\r\n"
            "Subject: Hello\r\n");
}

// A display name whose address sits only in the markup around it.
TEST_F(PageHeaders, AddressesInAttributes) {
  // "cell" is the content of the From cell, or the cell itself when it starts with "<td"; "from"
  // is the complete expected line, empty when the field must be dropped.
  struct Case { const char* name; const char* cell; const char* from; };
  // The order of preference shows in the rows: an address in the text, then a title, then the
  // link's target. In a target, %40 is decoded to @ and what follows the address, such as
  // "?subject=hi" or "&x=1", is cut off. "to=Ann" is no address, so that field is dropped. A title
  // counts only while its element is open around the name, and a name with a comma or quotes is
  // quoted, with backslashes before the inner quotes.
  const Case cases[] = {
      {"title", "<a href=\"#\" title=\"ann@example.org\">Ann Example</a>",
       "From: Ann Example <ann@example.org>\r\n"},
      {"mailto", "<a href=\"mailto:ann%40example.org?subject=hi\">Ann Example</a>",
       "From: Ann Example <ann@example.org>\r\n"},
      {"to= parameter", "<a href=\"/compose?mailbox=INBOX&amp;to=ann%40example.org&amp;x=1\">Ann</a>",
       "From: Ann <ann@example.org>\r\n"},
      {"raw &amp; before to=", "<a href=/compose?a=1&amp;to=ann@example.org>Ann</a>",
       "From: Ann <ann@example.org>\r\n"},
      {"title of the cell", "<td title=\"Ann Example <ann@example.org>\">Ann Example",
       "From: Ann Example <ann@example.org>\r\n"},
      {"title wins over the link", "<a href=\"mailto:x@example.org\" title=\"ann@example.org\">Ann</a>",
       "From: Ann <ann@example.org>\r\n"},
      {"name needing quotes", "<a title=ann@example.org>Example, Ann \"A.\"</a>",
       "From: \"Example, Ann \\\"A.\\\"\" <ann@example.org>\r\n"},
      {"address in the text wins", "<a title=\"x@example.org\">ann@example.org</a>",
       "From: ann@example.org\r\n"},
      {"no address anywhere", "<a href=\"/compose?to=Ann\" title=\"Ann\">Ann</a>", ""},
      {"a link already closed", "<a title=ann@example.org><img src=p.png></a> Ann", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string cell = c.cell;
    // Adds the opening tag unless the row brings its own, as the one testing a title on the cell
    // must. Searching from position 0 makes rfind a test for how the string begins.
    if (cell.rfind("<td", 0) != 0) cell = "<td>" + cell;
    // The To and Subject rows are the same for every case: they show that a dropped or rewritten
    // sender leaves later fields alone, and that two named links in one cell each get their own
    // address.
    std::string page = "<table><tr><td>Date</td><td>2004/12/20 10:30 +0000</td></tr>"
                       "<tr><td>From</td>" + cell + "</td></tr>"
                       "<tr><td>To:</td><td><a title=bob@example.org>Bob</a>, "
                       "<a href=\"mailto:cy@example.org\">Cy</a></td></tr>"
                       "<tr><td>Subject</td><td>Hi</td></tr></table>";
    // The sender is the one part that varies, so an empty c.from demands that the date be followed
    // directly by To.
    EXPECT_EQ(headersOf(page), std::string("Date: Mon, 20 Dec 2004 10:30:00 +0000\r\n") + c.from +
                                   "To: Bob <bob@example.org>, Cy <cy@example.org>\r\n"
                                   "Subject: Hi\r\n");
  }
}

TEST_F(PageHeaders, JapaneseLabelsAndDates) {
  // The date is split into several literals because a hex escape takes in every hex digit after
  // it: "\xB4" followed by "12" in one literal would be read as a single number.
  std::string page =
      "<table>"
      "<tr><td>\xE6\x97\xA5\xE4\xBB\x98</td>"  // date
      "<td>2004\xE5\xB9\xB4" "12\xE6\x9C\x88" "20\xE6\x97\xA5 10:30</td></tr>"
      "<tr><td>\xE5\xB7\xAE\xE5\x87\xBA\xE4\xBA\xBA</td><td>taro@example.jp</td></tr>"  // sender
      "<tr><td>\xE4\xBB\xB6\xE5\x90\x8D</td><td>\xE4\xBC\x9A\xE8\xAD\xB0</td></tr>"  // subject
      "</table>";
  // The year, month and day signs separate the numbers just as slashes would. The sender and
  // subject labels are recognised too, and come out under their English field names.
  EXPECT_EQ(headersOf(page),
            "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"
            "From: taro@example.jp\r\n"
            "Subject: =?UTF-8?B?5Lya6K2w?=\r\n");
}

// The month written in full is not read, while "20 Dec 2004" is in other tests. The date label
// still helps to locate the block; just its line is missing from the mail.
TEST_F(PageHeaders, UnreadableDateDropsOnlyTheDateLine) {
  std::string page =
      "<table><tr><td>Date</td><td>20 August 2004</td></tr>"
      "<tr><td>From</td><td>a@example.com</td></tr>"
      "<tr><td>Subject</td><td>Hi</td></tr></table>";
  EXPECT_EQ(headersOf(page), "From: a@example.com\r\nSubject: Hi\r\n");
}

// All fields share one cell, separated by br, so a line and not a row bounds each value.
TEST_F(PageHeaders, OneCellBlockEndsWithItsRow) {
  std::string page =
      "<table><tr><td>Date: 2004/12/20 10:30 +0000<br>From: a@example.com<br>"
      "Subject: Hi there<br>Reply-To: b@example.com</td></tr>"
      "<tr><td>not part of the block</td></tr></table>";
  // The index is taken from the first parse and used on the second one below.
  int32_t end = -1;
  EXPECT_EQ(headersOf(page, "UTF-8", &end),
            "Date: Mon, 20 Dec 2004 10:30:00 +0000\r\n"
            "From: a@example.com\r\n"
            "Subject: Hi there\r\n"
            "Reply-To: b@example.com\r\n");
  // The source inside headersOf is gone by now, so the page is parsed again. The same HTML gives
  // the same nodes, which keeps the index valid; the text is ASCII, so leaving out the charset
  // changes nothing.
  FixtureSource probe;
  ASSERT_TRUE(probe.load("http://mail.test/", page, nullptr));
  // Stops the test before a negative index could be used on the node array.
  ASSERT_GT(end, 0);
  // The block stops at the close of the first row, which leaves the second row to the message
  // text.
  EXPECT_EQ(probe.page()->nodes[end].tag, kTagEndTr);
}

// With neither a date nor a subject label, the sender alone is enough to locate the block. "Notes"
// becomes a field although it has no colon, since it stands in the label column beside a value.
TEST_F(PageHeaders, SenderStandsInForMissingLabels) {
  EXPECT_EQ(headersOf("<table><tr><td>From</td><td>a@example.com</td></tr>"
                      "<tr><td>Notes</td><td>plain</td></tr></table>"),
            "From: a@example.com\r\nNotes: plain\r\n");
}

// The first To loses the stray "x" after its address, and the second, having no address at all,
// gives no line. X-To-Team merely contains "To": it is an ordinary field and keeps its text
// without an address.
TEST_F(PageHeaders, RecipientsAndReplyTo) {
  std::string page =
      "<table><tr><td>Date: 20 Dec 2004</td></tr><tr><td>From: a@example.com</td></tr>"
      "<tr><td>Subject: recipients</td></tr>"
      "<tr><td>To: Hanako &lt;h@ex.jp&gt; x</td></tr>"
      "<tr><td>Reply-To: list@ex.jp</td></tr>"
      "<tr><td>X-To-Team: Team A</td></tr>"
      "<tr><td>To: no address</td></tr>"
      "</table>";
  EXPECT_EQ(headersOf(page),
            "Date: Mon, 20 Dec 2004 00:00:00 -0000\r\n"
            "From: a@example.com\r\n"
            "Subject: recipients\r\n"
            "To: Hanako <h@ex.jp>\r\n"
            "Reply-To: list@ex.jp\r\n"
            "X-To-Team: Team A\r\n");
}

// The shape of real sites: th labels with a blank span after the colon, values in td
// cells, a 12-hour date; a value cell whose first text is only blank.
TEST_F(PageHeaders, ThLabelsAndBlankValueTexts) {
  // No-break spaces, written as &nbsp; or &#160;, and the ideographic space in the Date cell all
  // count as blank. A value cell that starts with them is searched further for its first real
  // text, and inside a name they become plain spaces.
  std::string page =
      "<table><tr><th>From:<span>&nbsp;</span></th><td><span><a href=q>"
      "<span>Frank&nbsp;HTML&nbsp;&lt;frank@lab.example&gt;</span></a></span><span></span>"
      "</td></tr>"
      "<tr><th>To:<span>&#160;</span></th><td><span>&#160;</span><span>"
      "bm@lab.example</span></td></tr>"
      "<tr><th>Date:<span>&nbsp;</span></th><td>&#160;\xE3\x80\x80<span>18 Mar 2024, "
      "08:01:00 PM</span></td></tr>"
      "<tr><th>Subject:<span>&nbsp;</span></th><td><span>HTML-only newsletter</span></td></tr>"
      "</table>";
  // 08:01:00 PM turns into 20:01:00.
  EXPECT_EQ(headersOf(page),
            "From: Frank HTML <frank@lab.example>\r\n"
            "To: bm@lab.example\r\n"
            "Date: Mon, 18 Mar 2024 20:01:00 -0000\r\n"
            "Subject: HTML-only newsletter\r\n");
  // A th label cell and a td label cell stand in the same column.
  EXPECT_EQ(headersOf("<table><tr><th>From</th><td>a@b.c</td></tr>"
                      "<tr><td>Date</td><td>20 Dec 2004</td></tr>"
                      "<tr><td>Subject</td><td>mixed</td></tr></table>"),
            "From: a@b.c\r\nDate: Mon, 20 Dec 2004 00:00:00 -0000\r\nSubject: mixed\r\n");
}

// Each address its own link, separated by ", " texts: every one belongs to the field,
// up to the end of its row (or line, in a one-cell block).
TEST_F(PageHeaders, OneTextPerAddress) {
  // The Cc and Subject rows each have a further cell that must not reach the mail; the one after
  // Subject even contains an address, which does not make it part of the field.
  std::string page =
      "<table><tr><th>From:</th><td><a href=q><span>Alice &lt;a@lab.example&gt;</span></a></td></tr>"
      "<tr><th>To:</th><td><a href=q>Test&nbsp;Bed&nbsp;&lt;bm@lab.example&gt;</a>, "
      "<a href=q>Bob &lt;bob@lab.example&gt;</a>, <a href=q>carol@lab.example</a></td></tr>"
      "<tr><th>Cc:</th><td><a href=q>Dave &lt;dave@lab.example&gt;</a>, "
      "<a href=q>Eve M\xC3\xBCller &lt;eve@lab.example&gt;</a></td><td>note</td></tr>"
      "<tr><th>Reply-To:</th><td><a href=q>Desk &lt;desk@lab.example&gt;</a>, "
      "<a href=q>two@lab.example</a></td></tr>"
      "<tr><th>Date:</th><td>18 Mar 2024, 08:01:00 PM</td></tr>"
      "<tr><th>Subject:</th><td>Meeting</td><td>x@lab.example is no recipient</td></tr>"
      "</table>";
  // The ", " texts between the links are not doubled, and in Eve's name just the word outside
  // ASCII is encoded.
  EXPECT_EQ(headersOf(page),
            "From: Alice <a@lab.example>\r\n"
            "To: Test Bed <bm@lab.example>, Bob <bob@lab.example>, carol@lab.example\r\n"
            "Cc: Dave <dave@lab.example>, Eve =?UTF-8?B?TcO8bGxlcg==?= <eve@lab.example>\r\n"
            "Reply-To: Desk <desk@lab.example>, two@lab.example\r\n"
            "Date: Mon, 18 Mar 2024 20:01:00 -0000\r\n"
            "Subject: Meeting\r\n");
  EXPECT_EQ(headersOf("<table><tr><td>Date: 2004/12/20 10:30 +0000<br>From: a@ex.com<br>"
                      "Subject: Hi<br>To: b@ex.com, <a href=q>c@ex.com</a><br>"
                      "<a href=q>d@ex.com</a></td></tr></table>"),
            "Date: Mon, 20 Dec 2004 10:30:00 +0000\r\nFrom: a@ex.com\r\nSubject: Hi\r\n"
            "To: b@ex.com, c@ex.com\r\n");
  // A long list is folded between addresses into short lines; none is cut off.
  std::string many = "<table><tr><td>From</td><td>a@ex.com</td></tr><tr><td>To:</td><td>";
  // Built alongside the page as the header would read on one line, to be compared after the folds
  // are undone.
  std::string unfolded = "From: a@ex.com\r\nTo: ";
  for (int i = 0; i < 40; ++i) {
    std::string address = "person" + std::to_string(i) + "@example.com";
    many += "<a href=q>" + address + "</a>, ";
    // The page has a ", " after the last address too, but the header must end without one.
    unfolded += address + (i == 39 ? "\r\n" : ", ");
  }
  // The 40 addresses with their separators make a To field of 872 characters.
  std::string got = headersOf(many + "</td></tr></table>");
  size_t lines = 0;
  for (size_t at = 0, end; (end = got.find("\r\n", at)) != std::string::npos; at = end + 2) {
    // The limit leaves out CR LF.
    EXPECT_LE(end - at, 80u) << got;
    ++lines;
  }
  // At 80 characters a line the To field alone needs eleven, so this fails if the list is cut
  // short.
  EXPECT_GT(lines, 10u);
  // Each fold stands where the space after a comma was. Putting the spaces back must give the
  // unfolded text exactly, which proves that no address was lost, repeated or split.
  for (size_t fold; (fold = got.find("\r\n\t")) != std::string::npos;) got.replace(fold, 3, " ");
  EXPECT_EQ(got, unfolded);
}

TEST_F(PageHeaders, NoHeaderBlock) {
  // Labels in different columns, and a page without a sender label.
  EXPECT_EQ(headersOf("<table><tr><td>Date</td><td>From</td><td>Subject</td></tr></table>"),
            "none");
  EXPECT_EQ(headersOf("<table><tr><td>Date</td><td>x</td></tr></table>"), "none");
  // All three labels are present but outside a table. Such pages are the work of writeLineHeaders,
  // so this function must leave them alone.
  EXPECT_EQ(headersOf("Date: today<br>From: a@b.c<br>Subject: no table"), "none");
}

}  // namespace
