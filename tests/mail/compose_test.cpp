/*
 * Checks the mails that composeMail builds from fixture pages, comparing exact bytes where the
 * mail format demands them. A test loads a page and the answers to its links into a FixtureSource;
 * the Compose fixture then gathers the label hits, composes, frees the hits and returns the mail
 * as a string, which is empty when no mail was made. What the source recorded (fetched addresses,
 * reports, errors, notes) is checked beside the mail. ForwardedMail adds helpers for a page with a
 * single attachment link, and the last tests call the header checks directly, without a page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/base64.h"
#include "mq/html/html_queries.h"
#include "mq/mail/mail_compose.h"
#include "mq/mail/mail_forwarded.h"
#include "mq/mail/mail_limits.h"
#include "tests/mail/demo_pages.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

class Compose : public MailEnv {
 protected:
  // The common path of the page tests. Links are fetched while composeMail runs, so a test may
  // register its answers before or after loading the page, but must do so before this call.
  std::string compose(FixtureSource* s) {
    HitList* date = s->labelHits(kSlotDate);
    HitList* from = s->labelHits(kSlotFrom);
    HitList* subject = s->labelHits(kSlotSubject);
    // The ids and the time are fixed, so that the boundary and the rest of the mail can be
    // compared as constant text.
    FileID id = composeMail(s, date, from, subject, kDemoId1, kDemoId2, kTestNow);
    freeHitList(date);
    freeHitList(from);
    freeHitList(subject);
    EXPECT_EQ(s->liveResults(), 0) << "every fetched answer is dropped again";
    return takeMail(id);
  }
  // Loads a named demo page with its answers and composes it. The source lives only for this call,
  // so a test that needs its reports or fetch list has to build its own.
  std::string composeDemo(const char* name) {
    FixtureSource s;
    loadDemoCase(name, &s);
    return compose(&s);
  }
};

// The boundary as it stands in the Content-Type field. In the body a delimiter line puts "--"
// before it, and the last one also has "--" after it.
const char kBoundary[] = "--------------------0badf00d00C0FFEE";

TEST_F(Compose, SinglePartPlainText) {
  // The whole mail is compared, so the order of the header fields is fixed here too. A mail with
  // one part has no boundary, and no line end is added after the last word.
  EXPECT_EQ(composeDemo("plain"),
            "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"
            "From: Taro <taro@example.com>\r\n"
            "Subject: Plain text\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "X-Build-By: Brisomel/1.0.8\r\n"
            "Content-Type: text/plain; charset=ISO-8859-1\r\n"
            "\r\n"
            "Hello Hanako,\r\nsee you at ten.\r\n\r\nTaro");
}

TEST_F(Compose, Utf8PageGoesQuotedPrintable) {
  std::string mail = composeDemo("utf8");
  // The letters outside ASCII force quoted-printable for the body: C3 BC is written as =C3=BC.
  EXPECT_NE(mail.find("Content-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);
  EXPECT_EQ(mail.find("7bit"), std::string::npos);
  EXPECT_NE(mail.find("Content-Type: text/plain; charset=UTF-8\r\n\r\n"
                      "Gr=C3=BC=C3=9Fe aus K=C3=B6ln\r\n"),
            std::string::npos);
  // Only the display name becomes an encoded word; the address behind it must stay readable to
  // mail programs.
  EXPECT_NE(mail.find("From: =?UTF-8?B?5bGx55Sw5aSq6YOO?= <yamada@example.jp>\r\n"),
            std::string::npos);
}

TEST_F(Compose, JapanesePageIsIso2022Jp) {
  // The conversion needs the generated tables; a build without them skips the test instead of
  // failing it.
  if (!haveTables()) GTEST_SKIP() << "no generated charset tables";
  std::string mail = composeDemo("japanese");
  EXPECT_NE(mail.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos);
  EXPECT_NE(mail.find("Content-Type: text/plain; charset=ISO-2022-JP\r\n"), std::string::npos);
  // The encoded word holds the same bytes as the body line below: ESC $ B, the two characters
  // 2q5D, then ESC ( B. The switch back to ASCII has to come before the word ends.
  EXPECT_NE(mail.find("Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\r\n"), std::string::npos);
  // ISO-2022-JP consists of 7-bit bytes, escape sequences included, which is why the mail may say
  // 7bit and leave the body as it is.
  EXPECT_NE(mail.find("\r\n\r\n\x1b$B2q5D\x1b(B\r\n"), std::string::npos);
}

TEST_F(Compose, InnerDocumentWithAttachment) {
  std::string mail = composeDemo("inner");
  // Header, preamble and first delimiter are matched as one run, so nothing may slip in between.
  // The HTML body has to be the first part, ahead of the file.
  EXPECT_NE(mail.find(std::string("Content-Type: multipart/mixed;\r\n\tboundary=\"") + kBoundary +
                      "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n--" +
                      kBoundary + "\r\nContent-Type: text/html; charset=ISO-8859-1\r\n\r\n<html>"),
            std::string::npos);
  EXPECT_NE(mail.find("Content-Type: application/octet-stream;\r\n\tname=\"report.pdf\"\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment;\r\n\tfilename=\"report.pdf\"\r\n\r\n"),
            std::string::npos);
  // The closing delimiter takes 4 + 36 + 4 = 44 characters: CR LF and two dashes, the boundary,
  // then two dashes and CR LF. Nothing may follow it.
  EXPECT_EQ(mail.substr(mail.size() - 44), std::string("\r\n--") + kBoundary + "--\r\n");
}

TEST_F(Compose, Base64LinesAre76Characters) {
  std::string mail = composeDemo("inner");
  size_t at = mail.find("filename=\"report.pdf\"\r\n\r\n");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 25 characters long, so start is the first Base64 character. A dash is
  // not in the Base64 alphabet, so the next CR LF with two dashes can only be the delimiter.
  size_t start = at + 25, end = mail.find("\r\n--", start);
  std::string body = mail.substr(start, end - start);
  size_t lines = 0;
  for (size_t b = 0, e; b < body.size(); b = e + 2, ++lines) {
    e = body.find("\r\n", b);
    if (e == std::string::npos) e = body.size();
    // Another line follows if there is text behind this CR LF, and then the line has to be full;
    // just the last one may be shorter.
    if (e + 2 < body.size()) EXPECT_EQ(e - b, 76u);
    else EXPECT_LE(e - b, 76u);
  }
  // 1000 bytes make 334 groups of four, 1336 characters: 17 lines of 76 take 1292, and the 18th
  // holds the remaining 44.
  EXPECT_EQ(lines, 18u);  // 1000 bytes: 1336 characters
}

// The files are not all linked directly; some are reached through further pages. Their names must
// survive the way, including one outside ASCII, which becomes an encoded word.
TEST_F(Compose, AttachmentsThroughPagesButtonsAndFrames) {
  FixtureSource s;
  loadDemoCase("chain", &s);
  std::string mail = compose(&s);
  EXPECT_NE(mail.find("\tname=\"notes.txt\""), std::string::npos);
  EXPECT_NE(mail.find("\tname=\"data.bin\""), std::string::npos);
  EXPECT_NE(mail.find("\tfilename=\"=?UTF-8?B?6LOH5paZLnR4dA==?=\""), std::string::npos);
  EXPECT_EQ(mail.find("ask@example.com\""), std::string::npos);  // an address is no file
  size_t parts = 0;
  for (size_t at = 0; (at = mail.find(std::string("--") + kBoundary + "\r\n", at)) !=
                      std::string::npos; ++at)
    ++parts;
  // Three files as checked above and the body. The closing delimiter is not counted, because two
  // dashes stand between its boundary and the line end.
  EXPECT_EQ(parts, 4u);
}

TEST_F(Compose, HtmlMailLinkIsFetched) {
  std::string mail = composeDemo("htmlmail");
  // The part brings its own transfer encoding, since the fetched HTML holds the bytes C3 A9.
  EXPECT_NE(mail.find("Content-Type: text/html; charset=UTF-8\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                      "<html><body><h1>Caf=C3=A9</h1></body></html>\r\n"),
            std::string::npos);
}

TEST_F(Compose, FetchedHtmlKeepsTheSiteCharset) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><a href=\"h\">Show HTML</a>",
         "Shift_JIS");
  // The answer names no charset, so the part takes over the Shift_JIS of the page that linked to
  // it. The bytes 82 A0 are not converted, just written as =82=A0.
  s.answer("http://mail.test/h", {"<p>\x82\xa0</p>", "text/html", ""});
  std::string mail = compose(&s);
  EXPECT_NE(mail.find("Content-Type: text/html; charset=Shift_JIS\r\n"
                      "Content-Transfer-Encoding: quoted-printable\r\n\r\n<p>=82=A0</p>\r\n"),
            std::string::npos);
}

TEST_F(Compose, HtmlMailFetchFailureFailsAndReports) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><a href=\"gone\">Show HTML</a>",
         nullptr);
  // With no other body on the page, a mail without the linked HTML would arrive empty, so none is
  // made. The failure is reported once.
  EXPECT_EQ(compose(&s), "");
  ASSERT_EQ(s.reports.size(), 1u);
  EXPECT_EQ(s.reports[0], "DOWNLOAD_ERR");
}

// The link text matches but gives no address to fetch. The mail fails as with a broken download,
// yet without a DOWNLOAD_ERR report, as there was no download.
TEST_F(Compose, HtmlMailLinkWithoutHrefFails) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><a name=\"top\">Show HTML</a>",
         nullptr);
  EXPECT_EQ(compose(&s), "");
  EXPECT_TRUE(s.reports.empty());
}

// A page that shows the text version and links to the HTML version gives both.
TEST_F(Compose, TextBodyBesideHtmlMailLinkKeepsBoth) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><a href=\"h\">HTML view</a>"
         "<pre>Plain words.</pre>",
         nullptr);
  s.answer("http://mail.test/h", {"<p>Rich words.</p>", "text/html", ""});
  std::string mail = compose(&s);
  std::string text = std::string("--") + kBoundary +
                     "\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\nPlain words.\r\n";
  std::string html = std::string("--") + kBoundary +
                     "\r\nContent-Type: text/html; charset=ISO-8859-1\r\n\r\n<p>Rich words.</p>\r\n";
  size_t t = mail.find(text), h = mail.find(html);
  ASSERT_NE(t, std::string::npos) << mail;
  ASSERT_NE(h, std::string::npos) << mail;
  // The text part comes first although the page puts the link before the text. The order in the
  // mail is set by kind, not by place on the page.
  EXPECT_LT(t, h);
}

TEST_F(Compose, FailedHtmlVersionLeavesTheTextBody) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><a href=\"gone\">HTML view</a>"
         "<pre>Plain words.</pre>",
         nullptr);
  // The same broken link as in the test without a text body, but here the shown text can stand
  // alone: the mail goes out without an HTML part, and the failure is still reported.
  std::string mail = compose(&s);
  EXPECT_NE(mail.find("Content-Type: text/plain; charset=ISO-8859-1\r\n\r\nPlain words."),
            std::string::npos)
      << mail;
  EXPECT_EQ(mail.find("text/html"), std::string::npos);
  ASSERT_EQ(s.reports.size(), 1u);
  EXPECT_EQ(s.reports[0], "DOWNLOAD_ERR");
}

TEST_F(Compose, WithoutBodyTheTextPartIsEmpty) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table>",
         nullptr);
  std::string mail = compose(&s);
  // The blank line that ends the part's header is followed at once by the delimiter. The part must
  // be there even when empty, for a multipart mail needs at least one.
  EXPECT_NE(mail.find(std::string("--") + kBoundary +
                      "\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n\r\n--" +
                      kBoundary + "--\r\n"),
            std::string::npos);
}

// A site that shows an HTML body inline, behind a notice box (the sqwebmail shape): the
// body is the first table after the box; attachments after it stay attachments. Without
// HTML_BODY the page has no body.
TEST_F(Compose, InlineHtmlBodyBehindItsNotice) {
  // This is a format string: %s is where the extra table goes, inside the cell that holds the
  // body. A literal percent sign added here would have to be doubled.
  const char page[] =
      "<table><tr><td><table><tr><th>From:</th><td>a@b.c</td></tr>"
      "<tr><th>Date:</th><td>20 Dec 2004</td></tr><tr><th>Subject:</th><td>x</td></tr></table>"
      "<hr><table><tr><td><table><tr><td>HTML content follows</td></tr></table></td></tr></table>"
      "<br><br><table><tr><td>\n<h1>March news</h1>\n<p>Read <a href=r>the story</a>.<br>"
      "Bye</p>\n</td></tr></table>%s</td></tr></table>"
      "<table><tr><td><a href=n>Next Message</a> Message 1 of 2</td></tr></table>";
  // Sits right behind the body table, so it shows that the body ends with its own table and does
  // not swallow what comes next.
  const char attachment[] =
      "<table><tr><td>Attachment: text/plain</td></tr><tr><td><a href=f>Download</a></td></tr>"
      "</table>";
  // Composes the page with a given notice pattern, or with none when notice is null, and with
  // extra HTML in the gap. The attachment answer is registered each time and is used only when
  // extra links to it.
  auto composeWith = [&](const char16_t* notice, const char* extra) {
    FixtureSource s;
    setDefaultPatterns(&s);
    s.setPattern(kSlotAttach, u"^Download$");
    if (notice) s.setHtmlBodyPattern(notice);
    // snprintf cuts a longer page silently; enlarge the buffer before the page or the attachment
    // outgrows 2048 bytes.
    char html[2048];
    std::snprintf(html, sizeof html, page, extra);
    s.load("http://mail.test/read", html, nullptr);
    s.answer("http://mail.test/f", {"file bytes", "text/plain", ""});
    return compose(&s);
  };
  std::string mail = composeWith(u"^HTML content follows$", "");
  // The inline HTML is delivered as plain text: tags are gone, <br> becomes a line end, and the
  // closing tag of the link leaves a space before the full stop.
  EXPECT_NE(mail.find("Content-Type: text/plain; charset=ISO-8859-1\r\n\r\n"
                      "March news Read the story .\r\nBye\r\n"),
            std::string::npos)
      << mail;
  EXPECT_EQ(mail.find("multipart"), std::string::npos);
  EXPECT_EQ(mail.find("Message 1"), std::string::npos);

  mail = composeWith(u"^HTML content follows$", attachment);
  // The delimiter right behind "Bye" proves that neither the attachment's label nor its link was
  // taken into the body.
  EXPECT_NE(mail.find("the story .\r\nBye\r\n\r\n--"), std::string::npos) << mail;
  EXPECT_NE(mail.find("filename=\"Download\""), std::string::npos);
  // The Base64 form of "file bytes", so the download itself is in the mail and not just its name.
  EXPECT_NE(mail.find("ZmlsZSBieXRlcw=="), std::string::npos);

  mail = composeWith(nullptr, "");
  EXPECT_EQ(mail.find("March news"), std::string::npos);
  // A pattern that matches nothing on the page must act like no pattern, not fall back to some
  // other table.
  mail = composeWith(u"^No such notice$", "");
  EXPECT_EQ(mail.find("March news"), std::string::npos);
}

TEST_F(Compose, NoHeaderBlockNoMail) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.load("http://mail.test/read", "<p>Nothing that looks like a message</p>", nullptr);
  // A page without the labels yields no mail at all, not one with empty fields.
  EXPECT_EQ(compose(&s), "");
}

// A page that names no subject label shows the subject as its heading or only in its
// title; the log says which stood in.
TEST_F(Compose, SubjectFromTheHeadingOrTitle) {
  // The expected subject is a whole header line, or empty when the mail must have none. A null
  // note means that nothing stood in for the subject.
  struct Case { const char* name; std::string head, before, after; const char* subject, *note; };
  const std::string block = "<table><tr><td>Date</td><td>2004/12/20 10:30 +0000</td></tr>"
                            "<tr><td>From</td><td>a@example.com</td></tr></table>";
  // The rows settle the order of choice: a heading with text comes first, above or below the
  // block, then the title. Markup inside a heading is flattened and outer white space trimmed, and
  // a heading of blanks counts as missing.
  const std::vector<Case> cases = {
      {"heading above the block", "<title>Webmail</title>", "<h1>Webmail</h1><h2>Re: <b>lunch</b> "
       "plans</h2>", "", "Subject: Re: lunch plans\r\n", "The subject is the page's heading: Re: lunch plans"},
      {"heading below the block", "", "", "<h3>Minutes</h3>", "Subject: Minutes\r\n",
       "The subject is the page's heading: Minutes"},
      {"title only", "<title>\n Quarterly report \n</title>", "", "", "Subject: Quarterly report\r\n",
       "The subject is the page's title: Quarterly report"},
      {"empty heading, then the title", "<title>Hi</title>", "<h1> </h1>", "", "Subject: Hi\r\n",
       "The subject is the page's title: Hi"},
      {"nothing at all", "", "", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureSource s;
    setDefaultPatterns(&s);
    ASSERT_TRUE(s.load("http://mail.test/read", "<html>" + c.head + c.before + block +
                       "<pre>Body text\nline two</pre>" + c.after + "</html>", nullptr));
    std::string mail = compose(&s);
    // Cutting at MIME-Version leaves the complete start of the header. An exact comparison
    // therefore also catches a Subject line that should not be there.
    EXPECT_EQ(mail.substr(0, mail.find("MIME-Version")),
              std::string("Date: Mon, 20 Dec 2004 10:30:00 +0000\r\nFrom: a@example.com\r\n") +
                  c.subject);
    if (c.note) EXPECT_EQ(s.notes, std::vector<std::string>{c.note});
    else EXPECT_TRUE(s.notes.empty());
    // Only when nothing stands in is the subject reported missing.
    EXPECT_EQ(s.reports.size(), c.note ? 0u : 1u);
  }
}

// A body shown in an iframe of the body region is the mail's HTML body; iframes that
// give no page are passed over, and a mail whose iframes all fail is not delivered.
TEST_F(Compose, IframeBodyIsTheHtmlBody) {
  // fetched is an address that must have been asked for, in failing rows too, which shows that the
  // mail failed after a try and not because the iframe was overlooked.
  struct Case { const char* name; std::string frames; bool ok; const char* fetched; };
  // Relative addresses are resolved against the page at /msg/1, so part/render/2 becomes
  // /msg/part/render/2. An iframe that leads to a file or a blank page is passed over and the next
  // one tried.
  const std::vector<Case> cases = {
      {"one iframe", "<iframe src=\"part/render/2\"></iframe>", true,
       "http://mail.test/msg/part/render/2"},
      {"blank first", "<iframe src=\"about:blank\"></iframe><iframe src=\"part/render/2\">"
                      "</iframe>", true, "http://mail.test/msg/part/render/2"},
      {"a file first", "<iframe src=\"part/raw\"></iframe><iframe src=\"part/render/2\">"
                       "</iframe>", true, "http://mail.test/msg/part/render/2"},
      {"none answers", "<iframe src=\"part/gone\"></iframe>", false, "http://mail.test/msg/part/gone"},
      {"a wrapper page", "<iframe src=\"wrap/1\"></iframe>", true,
       "http://mail.test/msg/part/render/2"},
      {"wrappers without end", "<iframe src=\"loop\"></iframe>", false, "http://mail.test/msg/loop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureSource s;
    setDefaultPatterns(&s);
    s.answer("http://mail.test/msg/part/render/2",
             FixtureAnswer{"<html><body><p>Hello <b>there</b></p></body></html>", "text/html", "utf-8"});
    s.answer("http://mail.test/msg/part/raw", FixtureAnswer{"bytes", "application/octet-stream", ""});
    // A page of nothing but an iframe wraps the body; one that wraps itself never ends.
    s.html("http://mail.test/msg/wrap/1",
           "<html><head><title>Mail</title></head><body><iframe src=\"/msg/part/render/2\">"
           "</iframe></body></html>");
    // The src resolves to the page's own address, so following it would go on forever without the
    // depth limit.
    s.html("http://mail.test/msg/loop", "<html><body><iframe src=\"loop\"></iframe></body></html>");
    // The text in the div could pass for a body. It is there to show that the iframe wins over it.
    ASSERT_TRUE(s.load("http://mail.test/msg/1",
                       "<table><tr><td>Date</td><td>2004/12/20 10:30 +0000</td></tr>"
                       "<tr><td>From</td><td>a@example.com</td></tr>"
                       "<tr><td>Subject</td><td>Framed</td></tr></table>"
                       "<div>Site footer text<br>more site text<br></div>" + c.frames, nullptr));
    std::string mail = compose(&s);
    EXPECT_NE(std::find(s.fetched.begin(), s.fetched.end(), c.fetched), s.fetched.end());
    // The loop page is the row that needs this limit.
    EXPECT_LE(s.fetched.size(), size_t(1 + kMaxIframeDepth + 1));   // depth and count bounded
    if (!c.ok) {
      EXPECT_EQ(mail, "");
      // Exactly one report, however many iframes or levels were tried.
      EXPECT_EQ(s.reports, std::vector<std::string>{"DOWNLOAD_ERR"});
      continue;
    }
    EXPECT_NE(mail.find("Content-Type: text/html; charset=utf-8\r\n\r\n"
                        "<html><body><p>Hello <b>there</b></p></body></html>\r\n"),
              std::string::npos) << mail;
    // The text around the iframe belongs to the site, so no text part may be made from it, unlike
    // a page that shows the message text itself.
    EXPECT_EQ(mail.find("text/plain"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("Site footer"), std::string::npos) << mail;
  }
}

// The link leads to a page that offers the file, and the part must carry the file's name.
TEST_F(Compose, AttachmentPageIsOpened) {
  std::string mail = composeDemo("attachpage");
  EXPECT_NE(mail.find("\tfilename=\"photo.jpg\""), std::string::npos);
}

// One attachment link after a text body: what its part carries.
TEST_F(Compose, AttachmentParts) {
  struct Case {
    const char* link;     // the link text, as written on the page
    const char* content;  // the download's body
    const char* expected;
  } cases[] = {
      {"empty.txt", "", "\tfilename=\"empty.txt\"\r\n\r\n\r\n--"},   // kept, empty
      {"say &quot;hi&quot;.txt", "hi", "\tname=\"say \\\"hi\\\".txt\"\r\n"},  // quotes escaped
  };
  for (const Case& c : cases) {
    FixtureSource s;
    setDefaultPatterns(&s);
    s.setPattern(kSlotAttach, u"\\.txt$");
    s.load("http://mail.test/read",
           "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
           "<tr><td>Subject</td><td>x</td></tr></table><pre>text\nmore</pre>"
           "<a href=\"f\">" + std::string(c.link) + "</a>",
           nullptr);
    s.answer("http://mail.test/f", {c.content, "text/plain", ""});
    // An empty file still gets its part: one blank line ends the header, then comes the delimiter.
    // In the other row the parser turns &quot; into a plain quote, which must be escaped again or
    // it would end the quoted name early.
    EXPECT_NE(compose(&s).find(c.expected), std::string::npos) << c.link;
  }
}

// Everything a page needs for a mail with a text body. Tests append their links to it, so the body
// is always the first part.
const char kHeaderAndBody[] =
    "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
    "<tr><td>Subject</td><td>x</td></tr></table><pre>text\nmore</pre>";

// Counts the parts by their opening delimiters, the text body included: a text and two files give
// 3. The closing delimiter has two dashes before its line end and does not match.
size_t partCount(const std::string& mail) {
  size_t parts = 0;
  for (size_t at = 0; (at = mail.find(std::string("--") + kBoundary + "\r\n", at)) !=
                      std::string::npos; ++at)
    ++parts;
  return parts;
}

// Compares complete addresses as fetched, so url has to be given in its resolved form. Each match
// adds one.
size_t timesFetched(const FixtureSource& s, const std::string& url) {
  size_t n = 0;
  for (const std::string& u : s.fetched) n += u == url;
  return n;
}

// A file linked twice (its name, and an icon beside it) is one attachment, fetched once.
TEST_F(Compose, TwoLinksToOneFileAreOnePart) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.setPattern(kSlotAttach, u"\\.txt$");
  // "f?1" and "./f?1" are written differently but resolve to one address, so they are one file.
  // "f?2" shares the path and differs only in the query, which is enough to make it another.
  s.load("http://mail.test/read",
         std::string(kHeaderAndBody) + "<a href=\"f?1\">a.txt</a> <a href=\"./f?1\">a.txt</a>"
         "<a href=\"f?2\">b.txt</a>",
         nullptr);
  s.answer("http://mail.test/f?1", {"one", "text/plain", ""});
  s.answer("http://mail.test/f?2", {"two", "text/plain", ""});
  std::string mail = compose(&s);
  EXPECT_EQ(partCount(mail), 3u);  // the text and two files
  EXPECT_EQ(timesFetched(s, "http://mail.test/f?1"), 1u);
  EXPECT_EQ(timesFetched(s, "http://mail.test/f?2"), 1u);
}

// Rows of label, name link and download link, as sites list attachments: each row's
// label reaches the rows beside it, yet every file comes once.
TEST_F(Compose, AttachmentRowsGiveEachFileOnce) {
  FixtureSource s;
  setDefaultPatterns(&s);
  std::string rows;
  for (int k = 1; k <= 3; ++k) {
    std::string href = "attachment?part=" + std::to_string(k);
    // Both links of a row share one address. The first shows the file name, the second just
    // "Download", so merging by link text would not find the pair.
    rows += "<tr><th>Attachment:</th><td><a href=\"" + href + "\">part-" + std::to_string(k) +
            ".txt</a></td><td>(12 bytes)</td><td><a href=\"" + href + "\">Download</a></td></tr>";
    s.answer("http://mail.test/" + href, {"part " + std::to_string(k), "text/plain", ""},
             "Content-Disposition: attachment; filename=\"part-" + std::to_string(k) +
                 ".txt\"\r\n");
  }
  s.load("http://mail.test/read",
         std::string(kHeaderAndBody) + "<hr><table>" + rows + "</table>", nullptr);
  std::string mail = compose(&s);
  EXPECT_EQ(partCount(mail), 4u);
  for (int k = 1; k <= 3; ++k) {
    std::string name = "part-" + std::to_string(k) + ".txt";
    // The tab in the search text keeps the test to the filename line; the name line of the same
    // part starts with a different word after its tab.
    size_t first = mail.find("\tfilename=\"" + name + "\"");
    EXPECT_NE(first, std::string::npos) << name;
    // The search goes on one character behind the first hit, so any hit is a second part with the
    // same name.
    EXPECT_EQ(mail.find("\tfilename=\"" + name + "\"", first + 1), std::string::npos) << name;
    EXPECT_EQ(timesFetched(s, "http://mail.test/attachment?part=" + std::to_string(k)), 1u);
  }
}

// A message page whose ".txt" links are its attachments.
void loadTxtLinks(FixtureSource* s, const std::string& links) {
  // The defaults go in first; the attachment pattern set after them is the one that counts.
  setDefaultPatterns(s);
  s->setPattern(kSlotAttach, u"\\.txt$");
  s->load("http://mail.test/read", std::string(kHeaderAndBody) + links, nullptr);
}

// A file that cannot be downloaded fails the whole mail, and the log names it.
TEST_F(Compose, AFailedDownloadFailsTheMail) {
  FixtureSource s;
  loadTxtLinks(&s, "<a href=\"f?1\">a.txt</a> <a href=\"f?2\">lost.txt</a>");
  s.answer("http://mail.test/f?1", {"one", "text/plain", ""});  // f?2 has no answer
  // The first file arrived, but a mail that lacks a file would look complete to its reader, so no
  // mail is made.
  EXPECT_EQ(compose(&s), "");
  ASSERT_EQ(s.errors.size(), 1u);
  // The log entry needs both the shown name and the address, or the user could not tell which file
  // was lost.
  EXPECT_NE(s.errors[0].find("lost.txt (http://mail.test/f?2)"), std::string::npos)
      << s.errors[0];
}

// A link that leads to a page offering no file is no attachment: the mail goes on.
TEST_F(Compose, ALinkToAPageWithoutFileIsNoAttachment) {
  FixtureSource s;
  loadTxtLinks(&s, "<a href=\"f?1\">a.txt</a> <a href=\"p\">notes.txt</a>");
  s.answer("http://mail.test/f?1", {"one", "text/plain", ""});
  s.html("http://mail.test/p", "<html><body><p>Nothing to download here</p></body></html>");
  std::string mail = compose(&s);
  // The text and a.txt. Unlike a failed download, a page that answers but offers no file is taken
  // as an ordinary link and logged as no error.
  EXPECT_EQ(partCount(mail), 2u);
  EXPECT_EQ(mail.find("notes.txt"), std::string::npos);
  EXPECT_TRUE(s.errors.empty());
}

// A forwarded mail among the attachments stays a message: what the site serves and
// what its part holds.
class ForwardedMail : public Compose {
 protected:
  // Composes a page whose one attachment link has the given text and answer. The text must be one
  // of the four words in the pattern, or the link is no attachment and partOf returns an empty
  // string.
  std::string composeWith(const char* link, const FixtureAnswer& answer,
                          const std::string& headers = "") {
    FixtureSource s;
    setDefaultPatterns(&s);
    s.setPattern(kSlotAttach, u"^(Fwd|message\\.dat|note\\.txt|mail)$");
    s.load("http://mail.test/read",
           std::string(kHeaderAndBody) + "<a href=\"f\">" + link + "</a>", nullptr);
    s.answer("http://mail.test/f", answer, headers);
    return compose(&s);
  }
  // Returns the second part from its content type to the end of the mail, closing delimiter
  // included, so tests can expect the type at position 0. The result is empty if there is no
  // second part.
  static std::string partOf(const std::string& mail) {
    std::string start = std::string("--") + kBoundary + "\r\nContent-Type: ";
    // If not even the first part is found, npos + 1 wraps to 0; the second search then starts at
    // the top and fails as well.
    size_t at = mail.find(start, mail.find(start) + 1);  // the part after the text
    return at == std::string::npos ? std::string() : mail.substr(at + start.size());
  }
};

// The line with a single dot is ordinary text here. It must neither end the message nor be
// doubled.
const char kForwardedLf[] =
    "From: Hanako <hanako@example.com>\n"
    "To: taro@example.com\n"
    "Subject: Lunch on Friday\n"
    "Date: Fri, 17 Dec 2004 09:00:00 +0900\n"
    "\n"
    "Shall we?\n"
    ".\n"
    "Hanako\n";

// The same message as it must appear in the part: bare LF turned into CR LF and nothing else
// changed.
const char kForwardedCrLf[] =
    "From: Hanako <hanako@example.com>\r\n"
    "To: taro@example.com\r\n"
    "Subject: Lunch on Friday\r\n"
    "Date: Fri, 17 Dec 2004 09:00:00 +0900\r\n"
    "\r\n"
    "Shall we?\r\n"
    ".\r\n"
    "Hanako\r\n";

TEST_F(ForwardedMail, AnsweredAsMessageIsAMessagePart) {
  std::string mail = composeWith("Fwd", {kForwardedLf, "message/rfc822", ""});
  // The comparison covers the part to the end of the mail. Its name is the forwarded subject with
  // ".eml", not the link text "Fwd", and the CR LF before the delimiter is added to the message's
  // own last line end.
  EXPECT_EQ(partOf(mail), std::string("message/rfc822;\r\n\tname=\"Lunch on Friday.eml\"\r\n"
                                      "Content-Transfer-Encoding: 7bit\r\n"
                                      "Content-Disposition: attachment;\r\n"
                                      "\tfilename=\"Lunch on Friday.eml\"\r\n\r\n") +
                              kForwardedCrLf + "\r\n--" + kBoundary + "--\r\n")
      << mail;
  EXPECT_NE(mail.find("\r\nContent-Transfer-Encoding: 7bit\r\nX-Build-By:"), std::string::npos);
}

TEST_F(ForwardedMail, BareDownloadOfAMailIsAMessagePart) {
  // The line ends are mixed on purpose and the last line has none. The literal is split before
  // "e", which would otherwise be read as a further digit of \x9F.
  std::string inner = std::string("Received: from x by y; Fri, 17 Dec 2004\n\tmore\n") +
                      "Subject: Caf\xC3\xA9 / plans\n \tnext week\nMessage-ID: <1@x>\n\n"
                      "Gr\xC3\xBC\xC3\x9F" "e\r\nbye";
  std::string mail = composeWith("message.dat", {inner, "application/octet-stream", ""},
                                 "Content-Disposition: attachment; filename=\"message.dat\"\r\n");
  std::string part = partOf(mail);
  // The site calls it plain bytes, so only the header fields at its start can have told the
  // composer that it is a mail.
  EXPECT_EQ(part.find("message/rfc822;\r\n"), 0u) << mail;
  EXPECT_NE(part.find("Content-Transfer-Encoding: 8bit\r\n"), std::string::npos);
  // The subject unfolded, "/" made harmless, non-ASCII as an encoded word.
  EXPECT_NE(part.find("\tfilename=\"=?ISO-8859-1?"), std::string::npos) << part;
  EXPECT_EQ(part.find("message.dat"), std::string::npos);
  // UTF-8 bytes stay raw in header and body. LF grows to CR LF, the CR LF already there is not
  // doubled, and the folded lines keep their folds.
  EXPECT_NE(part.find("\r\n\r\nReceived: from x by y; Fri, 17 Dec 2004\r\n\tmore\r\n"
                      "Subject: Caf\xC3\xA9 / plans\r\n \tnext week\r\nMessage-ID: <1@x>\r\n\r\n"
                      "Gr\xC3\xBC\xC3\x9F" "e\r\nbye\r\n--"),
            std::string::npos);
  // The mail as a whole now carries 8-bit bytes, and says so.
  EXPECT_NE(mail.find("\r\nContent-Transfer-Encoding: 8bit\r\nX-Build-By:"), std::string::npos);
  // A multipart mail may not claim 7bit while a part inside it is 8bit, so no 7bit label may be
  // left anywhere.
  EXPECT_EQ(mail.find("Content-Transfer-Encoding: 7bit"), std::string::npos);
}

TEST_F(ForwardedMail, UnicodeSubjectNamesThePartInUtf8Page) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.setPattern(kSlotAttach, u"^mail$");
  s.load("http://mail.test/read", std::string(kHeaderAndBody) + "<a href=\"f\">mail</a>",
         "UTF-8");
  s.answer("http://mail.test/f",
           {"From: a@b.c\nSubject: Caf\xC3\xA9\nDate: x\n\nhi\n", "application/octet-stream", ""});
  std::string part = partOf(compose(&s));
  // The Base64 word holds "Café.eml" in UTF-8. The charset of the name follows the page: a page
  // that names none gave ISO-8859-1 in the test before.
  EXPECT_NE(part.find("\tfilename=\"=?UTF-8?B?Q2Fmw6kuZW1s?=\"\r\n"), std::string::npos) << part;
}

// Files that are no mail, or cannot travel as one, stay what they were.
TEST_F(ForwardedMail, OtherFilesStayAsTheyAre) {
  // The array keeps the text behind the NUL. Built from a plain pointer, the string would stop at
  // "bo", hence the explicit length of sizeof minus the final zero.
  static const char kWithNul[] = "From: a@b.c\nSubject: y\n\nbo\0dy\n";
  // The first five rows do not qualify as mails by type or by content. The last three are served
  // as message/rfc822 but hold what an unencoded part cannot carry: a NUL, the outer boundary, or
  // a line of 999 characters where 998 is the limit.
  struct Case {
    const char* what;
    const char* link;
    FixtureAnswer answer;
    const char* name;
  } cases[] = {
      {"a note", "message.dat", {"Note: x\nSubject: y\n\nbody\n", "application/octet-stream", ""},
       "message.dat"},
      {"a note named .txt", "note.txt", {"Note: x\n\nbody\n", "application/octet-stream", ""},
       "note.txt"},
      {"a mail-like text the site calls text", "note.txt",
       {"From: a@b.c\nSubject: y\n\nbody\n", "text/plain", ""}, "note.txt"},
      {"no blank line after the fields", "message.dat",
       {"From: a@b.c\nSubject: y\nbody without header end\n", "application/octet-stream", ""},
       "message.dat"},
      {"a continuation first", "message.dat",
       {" From: a@b.c\nSubject: y\n\nbody\n", "application/octet-stream", ""}, "message.dat"},
      {"a NUL in a message", "message.dat",
       {std::string(kWithNul, sizeof kWithNul - 1), "message/rfc822", ""},
       "message.dat"},
      {"the mail's boundary inside", "message.dat",
       {std::string("From: a@b.c\nSubject: y\n\n--") + kBoundary + "--\n", "message/rfc822", ""},
       "message.dat"},
      {"a line past 998 octets", "message.dat",
       {"From: a@b.c\nSubject: y\n\n" + std::string(999, 'x') + "\n", "message/rfc822", ""},
       "message.dat"},
  };
  for (const Case& c : cases) {
    std::string part = partOf(composeWith(c.link, c.answer));
    // All of them end up as Base64 under application/octet-stream, even the one the site serves as
    // text/plain, and keep the name of their link.
    EXPECT_EQ(part.find(std::string("application/octet-stream;\r\n\tname=\"") + c.name +
                        "\"\r\nContent-Transfer-Encoding: base64\r\n"),
              0u)
        << c.what << "\n" << part;
  }
}

// Files larger than the pieces they are read in: line ends and Base64 lines come out as
// if the file had been taken whole.
TEST_F(ForwardedMail, LargeFilesAreStreamedAcrossPieces) {
  // The sizes below are derived from the real piece length, so the edges stay covered if that
  // constant changes.
  const size_t piece = kAttachmentPieceBytes;
  std::string mailText = "From: a@b.c\nSubject: big\n\n";
  while (mailText.size() < 3 * piece) mailText += "a line of the forwarded mail\r\n.\n";
  // The CR lands at index piece - 1, the last byte of the first piece, and the LF at index piece,
  // the first byte of the second. Code that forgets the CR between pieces would write two line
  // ends here.
  mailText.insert(piece - 1, "\r\n");   // a CR LF pair across the first edge
  std::string crlf;
  // Builds the expected text in one pass: CR LF, a lone CR and a lone LF each become one CR LF.
  for (size_t i = 0; i < mailText.size(); ++i) {
    // Steps from the CR to its LF, so that the pair is written once.
    if (mailText[i] == '\r' && i + 1 < mailText.size() && mailText[i + 1] == '\n') ++i;
    crlf += mailText[i] == '\r' || mailText[i] == '\n' ? std::string("\r\n")
                                                       : std::string(1, mailText[i]);
  }
  std::string part = partOf(composeWith("Fwd", {mailText, "message/rfc822", ""}));
  EXPECT_EQ(part.find("message/rfc822;\r\n"), 0u);
  EXPECT_NE(part.find("\r\n\r\n" + crlf + "\r\n--"), std::string::npos);

  // A NUL past the first piece still makes it a file; every Base64 line is whole.
  struct Case {
    // The first row needs a look at the complete file before the kind of part is settled: the NUL
    // comes after two full pieces, when the start has long read as a mail.
    const char* what;
    std::string bytes;
    const char* type;
  } cases[] = {
      {"a mail with a late NUL", mailText.substr(0, 2 * piece) + '\0' + "tail\n",
       "message/rfc822"},
      {"binary, pieces and a short last line", std::string(2 * piece + 100, '\xFE'),
       "application/octet-stream"},
      {"binary ending on a whole line", std::string(piece, '\x01'), "application/octet-stream"},
  };
  for (const Case& c : cases) {
    std::string whole;
    base64Encode(c.bytes.data(), c.bytes.size(), kBase64LineChars, &whole);
    // The expected text must end in exactly one line end before the delimiter, whether or not
    // base64Encode closed the last line itself.
    if (whole.size() < 2 || whole.compare(whole.size() - 2, 2, "\r\n") != 0) whole += "\r\n";
    std::string got = partOf(composeWith("note.txt", {c.bytes, c.type, ""}));
    EXPECT_EQ(got.find("application/octet-stream;\r\n"), 0u) << c.what;
    // Bytes left over at the end of a piece have to be carried into the next. Padding or a short
    // line in the middle would break this match.
    EXPECT_NE(got.find("\r\n\r\n" + whole + "--"), std::string::npos) << c.what;
  }
}

// The site's own name is kept unless it says nothing; an encoded subject is not decoded.
TEST_F(ForwardedMail, Names) {
  // A generic name such as MESSAGE.DAT, in any case, gives way to the subject, while fwd.eml
  // stays. In "../../etc" the slashes become "_" and the leading dots go, which leaves "_.._etc".
  // An encoded subject is unusable as a name, so message.dat just changes its ending to .eml.
  struct Case {
    const char* disposition;  // the name the answer gives, empty for none
    const char* subject;      // the Subject line, empty for none
    const char* name;
  } cases[] = {
      {"fwd.eml", "Subject: Lunch", "fwd.eml"},
      {"Forwarded.msg", "Subject: Lunch", "Forwarded.msg"},
      {"MESSAGE.DAT", "Subject: Lunch", "Lunch.eml"},
      {"", "Subject:   Lunch  \"now\"  ", "Lunch \\\"now\\\".eml"},
      {"", "Subject: ../../etc", "_.._etc.eml"},
      {"message.dat", "Subject: =?UTF-8?B?Q2Fmw6k=?=", "message.eml"},
      {"Attachment 2", "", "Attachment 2.eml"},
      {"", "", "Fwd.eml"},
  };
  for (const Case& c : cases) {
    // From and Date are there in each row, so the bytes still read as a mail when the Subject line
    // is left out.
    std::string bytes =
        std::string("From: a@b.c\nDate: x\n") + c.subject + (*c.subject ? "\n" : "") + "\nbody\n";
    std::string headers = *c.disposition ? std::string("Content-Disposition: attachment; "
                                                       "filename=\"") + c.disposition + "\"\r\n"
                                         : std::string();
    std::string part = partOf(composeWith("Fwd", {bytes, "message/rfc822", ""}, headers));
    EXPECT_EQ(part.find(std::string("message/rfc822;\r\n\tname=\"") + c.name + "\"\r\n"), 0u)
        << c.disposition << " " << c.subject << "\n" << part;
  }
  std::string longSubject = "From: a@b.c\nDate: x\nSubject: " + std::string(300, 'a') + "\n\nb\n";
  std::string part = partOf(composeWith("Fwd", {longSubject, "message/rfc822", ""}));
  // The 300 letters are cut to the limit first and ".eml" is added after, so the ending is never
  // lost.
  EXPECT_EQ(part.find("message/rfc822;\r\n\tname=\"" + std::string(kMaxSubjectNameUnits, 'a') +
                      ".eml\"\r\n"),
            0u)
      << part;
}

// To count as a mail header, the text must start with a field, hold at least two different
// well-known fields and end in a blank line. X- fields may stand among them but do not count:
// "Subject" with "X-A" is not enough. A space before the colon, a control character or a line that
// is no field spoils it all.
TEST(ForwardedHeader, WhatReadsAsAMailHeader) {
  struct Case {
    const char* bytes;
    bool message;
  } cases[] = {
      {"From: a@b.c\nTo: d@e.f\n\nbody", true},
      {"Return-Path: <a@b.c>\r\nX-Spam: no\r\nMIME-Version: 1.0\r\n\r\n", true},
      {"from: a\r\nsubject: b\r\n\r\n", true},
      {"Subject: only one\nX-A: b\n\nbody", false},
      {"Received: a\nReceived: b\n\nbody", false},   // the same field twice is one
      {"Note: x\nAuthor: y\n\ntext", false},
      {"From a@b.c Fri Dec 17 09:00:00 2004\nFrom: a\nTo: b\n\n", false},
      {"From: a\nTo: b\nnot a field\n\n", false},
      {"From: a\nTo: b", false},
      {"From : a\nTo: b\n\n", false},
      {"\nFrom: a\nTo: b\n\n", false},
      {"From: a\x01\nTo: b\n\n", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(startsWithMessageHeader(c.bytes), c.message) << c.bytes;
  // The header must end within the probe.
  std::string huge = "From: a\nTo: b\n";
  while (huge.size() < 40000) huge += "X-Filler: " + std::string(80, 'x') + "\n";
  // The fields are fine and the blank line is there, but it comes after 40000 bytes, beyond the
  // part that is looked at.
  EXPECT_FALSE(startsWithMessageHeader(huge + "\nbody"));
  EXPECT_TRUE(isMessageType("Message/RFC822; charset=us-ascii"));
  // The type has to match as a whole up to its parameters; a longer word with the same start is
  // something else.
  EXPECT_FALSE(isMessageType("message/rfc822x"));
  // No type at all is as good as the generic one: in both cases the content decides.
  EXPECT_TRUE(isGenericType(""));
  EXPECT_TRUE(isGenericType("APPLICATION/OCTET-STREAM"));
  EXPECT_FALSE(isGenericType("text/plain"));
}

// An indented line counts as the continuation of a field and an empty line passes too. A name with
// a space in it, as in "Hello there: you" or "Re : x", marks ordinary text.
TEST(BodyRegion, HeaderLikeLines) {
  struct Case {
    const char16_t* line;
    bool header;
  } cases[] = {
      {u"From: a@b.c", true}, {u"X-Mailer: x", true}, {u" continued", true},
      {u"", true},            {u"Hello there: you", false}, {u"Dear Taro,", false},
      {u"no colon", false},   {u"Re : x", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(looksLikeHeaderLine(c.line, std::u16string(c.line).size()), c.header);
}

}  // namespace
