/*
 * Builds small web-mail pages in code and pairs each with the mail that composing it should give.
 * loadDemoCase sets the default patterns, then hands the source to one builder, which may replace
 * patterns, loads the message page, registers answers under absolute URLs and returns the expected
 * headers, bodies and attachments. Links in the pages are relative, so an answer is found only if
 * its key equals the link resolved against the page that holds it. Page text is UTF-8 whatever
 * charset label is passed to load.
 */
#include "tests/mail/demo_pages.h"

#include "tests/mail/fixture_source.h"

namespace {

// A plain char pointer, which is why the uses below wrap the path in std::string before adding it.
const char* const kBase = "http://mail.test/";

// The values go into the HTML as they are, so callers must write an address's angle brackets as
// &lt; and &gt;. The label cells have no colon, and the default date, sender and subject patterns
// do not ask for one.
std::string headerTable(const std::string& date, const std::string& from,
                        const std::string& subject) {
  return "<table><tr><td>Date</td><td>" + date + "</td></tr><tr><td>From</td><td>" + from +
         "</td></tr><tr><td>Subject</td><td>" + subject + "</td></tr></table>";
}

// Repeatable binary data: 0x03, 0x0A, 0x11 and so on. As 7 is odd, any 256 bytes in a row hold
// each value once, so the longer attachments include NUL, CR and LF.
std::string binaryBytes(size_t n) {
  std::string b;
  for (size_t i = 0; i < n; ++i) b += char((i * 7 + 3) & 0xFF);
  return b;
}

const char kJapaneseName[] = "\xE5\xB1\xB1\xE7\x94\xB0\xE5\xA4\xAA\xE9\x83\x8E";  // Yamada Taro
const char kMeeting[] = "\xE4\xBC\x9A\xE8\xAD\xB0";                                // meeting
const char kDocument[] = "\xE8\xB3\x87\xE6\x96\x99.txt";                            // document.txt

// The simplest case: no charset label, no links and a single text part. The date on the page has
// no weekday or seconds; the expected header gains "Mon" and ":00" and keeps the +0900 zone.
DemoCase plainCase(FixtureSource* s) {
  s->load(kBase + std::string("read?id=1"),
          "<html><body>" +
              headerTable("2004/12/20 10:30 +0900", "Taro &lt;taro@example.com&gt;", "Plain text") +
              "<pre>Hello Hanako,\nsee you at ten.\n\nTaro</pre></body></html>",
          nullptr);
  DemoCase c;
  c.subject = "Plain text";
  c.from = "Taro <taro@example.com>";
  c.date = "Mon, 20 Dec 2004 10:30:00 +0900";
  c.textBody = "Hello Hanako,\nsee you at ten.\n\nTaro";
  return c;
}

// Non-ASCII text in the subject, sender name and body. The literals are split after \x9F because a
// hex escape takes in all hex digits that follow, and the "e" would become part of it.
DemoCase utf8Case(FixtureSource* s) {
  s->load(kBase + std::string("read?id=2"),
          "<html><body>" +
              headerTable("Mon, 20 Dec 2004 10:30:00 -0500",
                          std::string(kJapaneseName) + " &lt;yamada@example.jp&gt;",
                          std::string("Gr\xC3\xBC\xC3\x9F" "e ") + kMeeting) +
              std::string("<pre>Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n") + kMeeting +
              " = 10:00</pre>"
              "</body></html>",
          "UTF-8");
  DemoCase c;
  c.subject = std::string("Gr\xC3\xBC\xC3\x9F" "e ") + kMeeting;
  c.from = std::string(kJapaneseName) + " <yamada@example.jp>";
  c.date = "Mon, 20 Dec 2004 10:30:00 -0500";
  c.textBody = std::string("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n") + kMeeting + " = 10:00";
  return c;
}

// The page is labelled Shift_JIS, though its text is given here in UTF-8 like the others; load
// just records the label. The date has neither time nor zone, so midnight and -0000 are expected,
// the latter being the mail standard's mark for an unknown zone.
DemoCase japaneseCase(FixtureSource* s) {
  s->load(kBase + std::string("read?id=3"),
          "<html><body>" +
              headerTable("2004\xE5\xB9\xB4" "12\xE6\x9C\x88" "20\xE6\x97\xA5",
                          std::string(kJapaneseName) + " &lt;yamada@example.jp&gt;", kMeeting) +
              "<pre>" + kMeeting + "\n" + kJapaneseName + "</pre></body></html>",
          "Shift_JIS");
  DemoCase c;
  c.needsTables = true;
  c.subject = kMeeting;
  c.from = std::string(kJapaneseName) + " <yamada@example.jp>";
  c.date = "Mon, 20 Dec 2004 00:00:00 -0000";
  c.textBody = std::string(kMeeting) + "\n" + kJapaneseName;
  return c;
}

// The body is a whole HTML document nested in the page. The expected HTML part holds its markup,
// and the label is iso-8859-1 since load gets no charset. textBody stays empty, so no text part is
// checked.
DemoCase innerCase(FixtureSource* s) {
  // Replaces the default words with a test for a file extension at the end, which the link text
  // "report.pdf" meets.
  s->setPattern(kSlotAttach, u"\\.[A-Za-z0-9]+$");
  s->load(kBase + std::string("read?id=4"),
          "<html><body>" + headerTable("12/20/04 10:30", "taro@example.com", "Inner document") +
              "<html><body><p>Inner <b>HTML</b> body</p></body></html>"
              "<a href=\"file?id=4&amp;n=1\">report.pdf</a></body></html>",
          nullptr);
  DemoCase c;
  c.subject = "Inner document";
  c.from = "taro@example.com";
  c.date = "Mon, 20 Dec 2004 10:30:00 -0000";
  c.multipart = true;
  c.htmlContains = "<p>Inner <b>HTML</b> body</p>";
  c.htmlCharset = "iso-8859-1";
  c.attachments = {{"report.pdf", binaryBytes(1000)}};
  // The link is written with &amp;, but the key has a plain &, because the parsed attribute value
  // is what gets resolved. The bytes come from c, so the attachment list must be filled before
  // this call.
  s->answer(kBase + std::string("file?id=4&n=1"), {c.attachments[0].bytes, "application/pdf", ""});
  return c;
}

// The message page has no body of its own, just a link whose text matches the default HTML mail
// pattern. The expected heading exists only in the linked answer, so it can reach the mail only if
// that link is followed. The default attachment pattern stays in force.
DemoCase htmlMailCase(FixtureSource* s) {
  s->load(kBase + std::string("read?id=5"),
          "<html><body>" + headerTable("20 Dec 2004", "taro@example.com", "HTML mail") +
              "<a href=\"html?id=5\">View as HTML</a></body></html>",
          "UTF-8");
  DemoCase c;
  c.subject = "HTML mail";
  c.from = "taro@example.com";
  c.date = "Mon, 20 Dec 2004 00:00:00 -0000";
  c.multipart = true;
  c.htmlContains = "<h1>Caf\xC3\xA9</h1>";
  c.htmlCharset = "utf-8";
  s->answer(kBase + std::string("html?id=5"),
            {"<html><body><h1>Caf\xC3\xA9</h1></body></html>", "text/html", "UTF-8"});
  return c;
}

// Three attachments, each reached by a different route from its link. The fourth link is a mailto
// address whose text ends in ".com" and so matches the extension pattern too, yet it must not show
// up in the expected list.
DemoCase chainCase(FixtureSource* s) {
  s->setPattern(kSlotAttach, u"\\.[A-Za-z0-9]+$");
  s->load(kBase + std::string("read?id=6"),
          "<html><body>" +
              headerTable("2004/12/20 10:30", "&lt;taro@example.com&gt;", "Attachments") +
              "<pre>See the files.\nTaro</pre>"
              "<a href=\"att?1\">notes.txt</a> <a href=\"att?2\">data.bin</a> "
              "<a href=\"att?3\">" + kDocument + "</a> <a href=\"mailto:x\">ask@example.com</a>"
              "</body></html>",
          "UTF-8");
  DemoCase c;
  c.subject = "Attachments";
  c.from = "<taro@example.com>";
  c.date = "Mon, 20 Dec 2004 10:30:00 -0000";
  c.multipart = true;
  c.textBody = "See the files.\nTaro";
  // The explicit length 4 is needed because the literal begins with a NUL, which would otherwise
  // end the string at once and leave it empty.
  c.attachments = {{"notes.txt", "plain notes\r\n"}, {"data.bin", binaryBytes(300)},
                   {kDocument, std::string("\x00\x01\x02\xFF", 4)}};
  // A download page with a download link, then the file.
  s->html(kBase + std::string("att?1"),
          "<html><body><a href=\"dl/notes\">Download</a></body></html>");
  s->answer(kBase + std::string("dl/notes"), {c.attachments[0].bytes, "text/plain", ""});
  // A page with a download button.
  s->html(kBase + std::string("att?2"),
          "<html><body><form action=\"get/data\"><input type=submit value=\"Download now\">"
          "</form></body></html>");
  s->answer(kBase + std::string("get/data"),
            {c.attachments[1].bytes, "application/octet-stream", ""});
  // A frameset whose second frame holds the file.
  s->html(kBase + std::string("att?3"),
          "<html><frame src=\"top.html\"><frame src=\"raw/3\"></html>");
  // The first frame answers with HTML and the second with application/octet-stream; that content
  // type is what tells the file from an ordinary page.
  s->html(kBase + std::string("top.html"), "<html><body>top</body></html>");
  s->answer(kBase + std::string("raw/3"), {c.attachments[2].bytes, "application/octet-stream", ""});
  return c;
}

// The attachments sit on a separate page. The link text "Attachments" has no extension, so the
// attachment pattern misses it and the attachment page pattern has to find it; "photo.jpg" on the
// list page then matches the extension pattern.
DemoCase attachPageCase(FixtureSource* s) {
  s->setPattern(kSlotAttach, u"\\.[A-Za-z0-9]+$");
  s->setAttachPagePattern(u"(Attachments|\u6DFB\u4ED8\u30D5\u30A1\u30A4\u30EB\u4E00\u89A7)");
  s->load(kBase + std::string("read?id=7"),
          "<html><body>" + headerTable("2004/12/20 10:30", "taro@example.com", "Attachment page") +
              "<pre>Body before the list.\nTaro</pre><a href=\"list?7\">Attachments</a>"
              "</body></html>",
          nullptr);
  DemoCase c;
  c.subject = "Attachment page";
  c.from = "taro@example.com";
  c.date = "Mon, 20 Dec 2004 10:30:00 -0000";
  c.multipart = true;
  c.textBody = "Body before the list.\nTaro";
  // In base64, 57 bytes fill exactly one line of 76 characters, the longest that MIME allows.
  c.attachments = {{"photo.jpg", binaryBytes(57)}};
  s->html(kBase + std::string("list?7"),
          "<html><body><a href=\"f/7\">photo.jpg</a></body></html>");
  s->answer(kBase + std::string("f/7"), {c.attachments[0].bytes, "image/jpeg", ""});
  return c;
}

// Two forwarded mails (one the site calls message/rfc822, one a bare "message.dat"
// download) and a text file that only looks a little like one.
DemoCase forwardedCase(FixtureSource* s) {
  s->setPattern(kSlotAttach, u"\\.[A-Za-z0-9]+$");
  s->load(kBase + std::string("read?id=8"),
          "<html><body>" +
              headerTable("2004/12/20 10:30 +0900", "taro@example.com", "Forwarded") +
              "<pre>Two mails for you.\nTaro</pre>"
              "<a href=\"part?8.1\">original.eml</a> <a href=\"part?8.2\">message.dat</a> "
              "<a href=\"part?8.3\">note.dat</a></body></html>",
          "UTF-8");
  DemoCase c;
  c.subject = "Forwarded";
  c.from = "taro@example.com";
  c.date = "Mon, 20 Dec 2004 10:30:00 +0900";
  c.multipart = true;
  c.textBody = "Two mails for you.\nTaro";
  std::string lunch = std::string("Lunch at the caf\xC3\xA9: Friday");
  // The first mail keeps its link name. The second is expected under its own subject plus ".eml"
  // in place of "message.dat".
  c.messages = {{"original.eml", "Quarterly report", "Jiro <jiro@example.com>"},
                {lunch + ".eml", lunch, "Hanako <hanako@example.com>"}};
  // "Note:" and "To:" look like header lines, but this file must stay an ordinary attachment with
  // its bytes unchanged.
  c.attachments = {{"note.dat", "Note: bring the slides\nTo: everyone\n\nThanks\n"}};
  s->answer(kBase + std::string("part?8.1"),
            {"Received: from mx.example.com by mail.test; Thu, 16 Dec 2004 08:00:00 +0000\r\n"
             "From: Jiro <jiro@example.com>\r\nTo: taro@example.com\r\n"
             "Subject: Quarterly report\r\nDate: Thu, 16 Dec 2004 17:00:00 +0900\r\n"
             "Message-ID: <q4@example.com>\r\n\r\nNumbers attached.\r\n.\r\n..dots stay\r\n",
             "message/rfc822", ""});
  // The one answer with raw response headers. Its content type does not say it is a mail, and its
  // lines end in LF where the first mail has CRLF.
  s->answer(kBase + std::string("part?8.2"),
            {"From: Hanako <hanako@example.com>\nTo: taro@example.com\nSubject: " + lunch +
                 "\nDate: Fri, 17 Dec 2004 09:00:00 +0900\nMIME-Version: 1.0\n"
                 "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n"
                 "Shall we meet at the caf\xC3\xA9?\nHanako\n",
             "application/octet-stream", ""},
            "Content-Disposition: attachment; filename=\"message.dat\"\r\n");
  s->answer(kBase + std::string("part?8.3"),
            {c.attachments[0].bytes, "application/octet-stream", ""});
  return c;
}

}  // namespace

// Each name needs a matching branch in loadDemoCase. The driver also uses the names as file names.
std::vector<std::string> demoCaseNames() {
  return {"plain", "utf8", "japanese", "inner", "htmlmail", "chain", "attachpage", "forwarded"};
}

DemoCase loadDemoCase(const std::string& name, FixtureSource* source) {
  // Must come before the builders: setPattern replaces what a slot holds, so setting the defaults
  // later would undo a case's own patterns. An unknown name gets these patterns but no page, and
  // an otherwise empty case.
  setDefaultPatterns(source);
  DemoCase c;
  if (name == "plain") c = plainCase(source);
  else if (name == "utf8") c = utf8Case(source);
  else if (name == "japanese") c = japaneseCase(source);
  else if (name == "inner") c = innerCase(source);
  else if (name == "htmlmail") c = htmlMailCase(source);
  else if (name == "chain") c = chainCase(source);
  else if (name == "attachpage") c = attachPageCase(source);
  else if (name == "forwarded") c = forwardedCase(source);
  c.name = name;
  return c;
}
