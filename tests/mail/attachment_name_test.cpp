// Attachment file names from the download answer's Content-Disposition.
#include <gtest/gtest.h>

#include <string>

#include "mq/html/html_queries.h"
#include "mq/mail/mail_attachments.h"
#include "mq/mail/mail_compose.h"
#include "tests/mail/fixture_source.h"
#include "tests/mail/mail_env.h"
#include "tests/mail/mail_test_util.h"

namespace {

// A plain filename is read as UTF-8 when its bytes are valid and as Latin-1 otherwise: C3 9C gives
// U+00DC, a lone E9 gives U+00E9. Percent escapes in it are decoded where they spell UTF-8 beyond
// ASCII, so %C3%9C turns into one letter while %25, %20 and a lone %E9 stay as written.
TEST(DispositionFileName, Forms) {
  struct Case {
    const char* what;
    // The raw UTF-8 value is split into two literals because a hex escape takes in all hex digits
    // that follow: \x9C directly before the "b" of "bersicht" would be read as one longer escape.
    const char* headers;
    // The expected name after cleaning, empty where none is left. Folders are cut off at either
    // kind of slash, a control character becomes a space ("a", tab, "b", 01, ".txt" gives "a b
    // .txt"), and ".." alone counts as no name.
    const char16_t* name;
  } cases[] = {
      {"quoted", "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"a b.pdf\"\r\n",
       u"a b.pdf"},
      {"token, any case", "content-disposition: ATTACHMENT; FileName=notes.txt ;x=1\r\n",
       u"notes.txt"},
      {"raw UTF-8 bytes", "Content-Disposition: attachment; filename=\"Bericht_\xC3\x9C"
                          "bersicht.pdf\"\r\n", u"Bericht_\u00DCbersicht.pdf"},
      {"raw Latin-1 bytes", "Content-Disposition: attachment; filename=\"caf\xE9.txt\"\r\n",
       u"caf\u00E9.txt"},
      // Percent-encoded UTF-8 in a plain filename, as sites send it to the default agent.
      {"percent-encoded UTF-8", "Content-Disposition: attachment; filename=\"Bericht_%C3%9C"
                                "bersicht.pdf\"\r\n", u"Bericht_\u00DCbersicht.pdf"},
      {"percent escapes of ASCII stay", "Content-Disposition: attachment; filename=\"100%25 "
                                        "a%20b.txt\"\r\n", u"100%25 a%20b.txt"},
      {"escapes that are no UTF-8 stay", "Content-Disposition: attachment; filename=\"x%E9"
                                         ".txt\"\r\n", u"x%E9.txt"},
      {"RFC 5987 wins over filename",
       "Content-Disposition: attachment; filename=\"fallback.pdf\"; "
       "filename*=UTF-8''Bericht_%C3%9Cbersicht.pdf\r\n", u"Bericht_\u00DCbersicht.pdf"},
      {"ISO-8859-1 extended", "Content-Disposition: inline; filename*=iso-8859-1'de'caf%E9.txt\r\n",
       u"caf\u00E9.txt"},
      {"unknown charset falls back",
       "Content-Disposition: attachment; filename*=koi8-r''%C1.txt; filename=\"x.txt\"\r\n",
       u"x.txt"},
      {"bad UTF-8 in extended falls back",
       "Content-Disposition: attachment; filename*=UTF-8''%C3.txt; filename=y.txt\r\n", u"y.txt"},
      {"RFC 2231 pieces",
       "Content-Disposition: attachment; filename*0*=UTF-8''%E6%97%A5; filename*1=\"-long\";"
       " filename*2*=%2Etxt\r\n", u"\u65E5-long.txt"},
      {"plain pieces", "Content-Disposition: attachment; filename*0=\"part\"; filename*1=\"s.txt\"\r\n",
       u"parts.txt"},
      {"folded field", "Content-Disposition: attachment;\r\n\tfilename=\"folded.txt\"\r\n",
       u"folded.txt"},
      {"escaped quote", "Content-Disposition: attachment; filename=\"say \\\"hi\\\".txt\"\r\n",
       u"say \"hi\".txt"},
      {"path parts dropped", "Content-Disposition: attachment; filename=\"../../etc/passwd\"\r\n",
       u"passwd"},
      {"backslash path", "Content-Disposition: attachment; filename=\"C:\\\\tmp\\\\x.doc\"\r\n",
       u"x.doc"},
      {"control characters", "Content-Disposition: attachment; filename=\"a\tb\x01.txt\"\r\n",
       u"a b .txt"},
      {"dot-dot alone", "Content-Disposition: attachment; filename=\"..\"\r\n", u""},
      {"no name", "Content-Disposition: attachment\r\n", u""},
      {"other field only", "Content-Type: text/plain; filename=\"no.txt\"\r\n", u""},
      {"last field counts", "Content-Disposition: attachment; filename=one.txt\r\n"
                            "Content-Disposition: attachment; filename=two.txt\r\n", u"two.txt"},
      {"empty headers", "", u""},
  };
  // The extended form filename* beats filename, yet an unknown charset or broken UTF-8 in it makes
  // the plain name count again. The what text tells which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(dispositionFileName(c.headers), std::u16string(c.name)) << c.what;
  // A download without any header block may hand over a null pointer; it must read like one
  // without a name.
  EXPECT_EQ(dispositionFileName(nullptr), u"");
  std::string longName = "Content-Disposition: attachment; filename=\"" +
                         std::string(400, 'n') + ".txt\"\r\n";
  // The name has 400 + 4 = 404 characters and is cut to 255.
  EXPECT_EQ(dispositionFileName(longName.c_str()).size(), 255u);
}

// The page names the attachments only by type; the file names come with the downloads.
class AttachmentNames : public MailEnv {
 protected:
  // Composes the loaded page and returns the finished mail as a string. The three hit lists belong
  // to the caller, so they are freed here once composeMail has returned.
  std::string compose(FixtureSource* s) {
    HitList* date = s->labelHits(kSlotDate);
    HitList* from = s->labelHits(kSlotFrom);
    HitList* subject = s->labelHits(kSlotSubject);
    FileID id = composeMail(s, date, from, subject, 1, 2, kTestNow);
    freeHitList(date);
    freeHitList(from);
    freeHitList(subject);
    // A fetched answer that is still held at this point would be a leak in the composer.
    EXPECT_EQ(s->liveResults(), 0);
    return takeMail(id);
  }
};

// Three links cover the choice of a name: d1 has a disposition name, d2 has none and keeps its
// link text, and d3 has one that differs from its link text.
TEST_F(AttachmentNames, DispositionNameWinsOverTheLinkText) {
  FixtureSource s;
  setDefaultPatterns(&s);
  s.setPattern(kSlotAttach, u"^(Download|\\w+\\.txt)$");
  s.load("http://mail.test/read",
         "<table><tr><th>Date:</th><td>20 Dec 2004</td></tr><tr><th>From:</th><td>a@b.c</td></tr>"
         "<tr><th>Subject:</th><td>x</td></tr></table><pre>text\nmore</pre>"
         "<a href=\"d1\">Download</a> <a href=\"d2\">Download</a> <a href=\"d3\">plain.txt</a>",
         nullptr);
  // The answer's own charset is utf-8, but the name is encoded in the charset of the page, so the
  // letter C3 9C comes out as the single byte DC inside the Base64 word.
  s.answer("http://mail.test/d1",
           {"pdf", "application/octet-stream", "utf-8"},
           "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; "
            "filename=\"Bericht_\xC3\x9C" "bersicht.pdf\"\r\n");
  s.answer("http://mail.test/d2", {"no name", "text/plain", ""}, "HTTP/1.1 200 OK\r\n");
  s.answer("http://mail.test/d3",
           {"t", "text/plain", ""},
           "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"report.txt\"\r\n");
  std::string mail = compose(&s);
  // The German name, in the page's (default) charset.
  EXPECT_NE(mail.find("\tname=\"=?ISO-8859-1?B?QmVyaWNodF/cYmVyc2ljaHQucGRm?=\"\r\n"),
            std::string::npos);
  EXPECT_NE(mail.find("\tfilename=\"Download\"\r\n"), std::string::npos);  // the fallback
  EXPECT_NE(mail.find("\tfilename=\"report.txt\"\r\n"), std::string::npos);
  // The link text must be gone from the whole mail, not just from the filename field.
  EXPECT_EQ(mail.find("plain.txt"), std::string::npos);
}

// A link text that holds an address is refused before the download, so the harmless name in the
// answer's headers never gets a say.
TEST_F(AttachmentNames, LinkTextWithAnAddressIsStillSkipped) {
  FixtureSource s;
  setDefaultPatterns(&s);
  // The pattern matches the link on purpose: what keeps it out is the address check and not a
  // pattern that misses.
  s.setPattern(kSlotAttach, u"@");
  s.load("http://mail.test/read",
         "<table><tr><td>Date</td><td>20 Dec 2004</td></tr><tr><td>From</td><td>a@b.c</td></tr>"
         "<tr><td>Subject</td><td>x</td></tr></table><pre>text\nmore</pre>"
         "<a href=\"d\">ann@example.com</a>",
         nullptr);
  s.answer("http://mail.test/d",
           {"x", "text/plain", ""},
           "HTTP/1.1 200 OK\r\nContent-Disposition: attachment; filename=\"ok.txt\"\r\n");
  std::string mail = compose(&s);
  EXPECT_EQ(mail.find("ok.txt"), std::string::npos);
  // An empty fetch list shows that the link was dropped without asking the site.
  EXPECT_TRUE(s.fetched.empty());
}

}  // namespace
