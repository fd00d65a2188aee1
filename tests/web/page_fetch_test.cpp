/*
 * Tests how fetched pages are classified, converted to UTF-16 in place and answered from the
 * cache. writeResult builds a result file and hands back its id, which the tests pass to
 * contentKind, convertToText or the registry before reading the file again to see what changed.
 * The fixture owns the work folder, the login, the session log and the browser built on the last
 * two. SetUp must create the log before a test can check a fetch through log().
 */
#include "mq/web/page_fetch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mq/core/file_registry.h"
#include "mq/web/browser.h"
#include "pgf/fetch_result.h"
#include "tests/agent/agent_fixture.h"

namespace {

// A result file as the fetch tool writes it.
FileID writeResult(const char* contentType, const char* charset, const std::string& body,
                   const char* url = "http://mail.example/page") {
  // Returns kNoFile when a step fails: ok skips the later steps, and an opened file is closed
  // either way. A null contentType or charset leaves that section out, which is how the tests
  // build a result lacking one.
  FileID id = kNoFile;
  FILE* f = createScratchFile(&id);
  FetchResultHeader h;
  h.words[0] = 200;
  // Written first to hold the header's place ahead of the sections. Each append gets &h to record
  // its section, so the finished header is written over this one at the end.
  bool ok = f && writeResultHeader(f, h);
  ok = ok && appendResultSection(f, &h, kSectionHeaders, "HTTP/1.0 200 OK\r\n", 17, true);
  ok = ok && appendResultSection(f, &h, kSectionUrl, url, std::strlen(url), true);
  if (contentType)
    ok = ok && appendResultSection(f, &h, kSectionContentType, contentType, std::strlen(contentType), true);
  if (charset) ok = ok && appendResultSection(f, &h, kSectionCharset, charset, std::strlen(charset), true);
  ok = ok && appendResultSection(f, &h, kSectionBody, body.data(), body.size(), false);
  ok = ok && std::fseek(f, 0, SEEK_SET) == 0 && writeResultHeader(f, h);
  if (f) std::fclose(f);
  return ok ? id : kNoFile;
}

std::string fileBytes(FileID id) {
  // The length comes from n, not from a terminating zero, because converted UTF-16 text contains
  // zero bytes.
  size_t n = 0;
  NarrowPtr b(readScratchFile(id, &n));
  return b ? std::string(b.get(), n) : std::string();
}

// A browser for alice@svc.example with its session log, as the agent's setup leaves it.
class PageFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    work.write("def/error.ini", "[generic]\nDOWNLOAD_ERR=Download failed.\nSETUP_COMPLETED=ok\n");
    ASSERT_TRUE(sessionLog.messages.load("def/error.ini"));
    sessionLog.path = "log/alice@svc.example.txt";
    ASSERT_TRUE(createSessionLog(sessionLog.path));
    narrowToWide(site.userName, "alice@svc.example", 17);
    narrowToWide(site.password, "pw", 2);
    // account and domain point into userName, so it must be filled first: alice is the 5 units
    // before the @, and svc.example starts at index 6.
    site.account = site.userName;
    site.accountLength = 5;
    site.domain = site.userName + 6;
    site.startUrl.reset(wideDup(u"http://mail.example/"));
    ASSERT_TRUE(browser.ready());
  }
  std::string log() { return narrow(utf16Text(work.read("log/alice@svc.example.txt"))); }
  AgentWorkDir work;
  SiteLogin site;
  SessionLog sessionLog;
  // Declared after site and sessionLog because it is constructed from them and members are built
  // in declaration order.
  Browser browser{site, sessionLog};
};

bool get(Browser& b, const WChar* url, FileID* got) {
  PageRequest r;
  r.url = url;
  return fetchPage(b, r, got);
}

TEST_F(PageFetch, ContentKinds) {
  struct Case { const char* type; int kind; };
  // The match ignores case and a parameter after the semicolon; a missing type counts as
  // kContentOther.
  const Case cases[] = {
      {"text/html", kContentHtml},          {"TEXT/HTML; charset=utf-8", kContentHtml},
      {"application/x-javascript", kContentScript}, {"text/ecmascript", kContentScript},
      {"image/jpeg", kContentJpeg},         {"image/gif", kContentGif},
      {"image/png", kContentPng},           {"application/octet-stream", kContentOther},
      {"text/plain", kContentOther},        {nullptr, kContentOther},
  };
  for (const Case& c : cases) {
    FileID id = writeResult(c.type, nullptr, "x");
    ASSERT_NE(id, kNoFile);
    EXPECT_EQ(contentKind(id), c.kind) << (c.type ? c.type : "none");
    deleteScratchFile(id);
  }
  EXPECT_EQ(contentKind(0xABCDEF), kContentOther);
}

TEST_F(PageFetch, ConvertsOnceInPlace) {
  FileID id = writeResult("text/html", "utf-8", "<p>caf\xC3\xA9</p>");
  ASSERT_TRUE(convertToText(browser, nullptr, id));
  // Kept to compare with the file after a second conversion: that call must succeed and leave the
  // bytes alone, since decoding UTF-16 text as UTF-8 would ruin it.
  std::string once = fileBytes(id);
  FILE* f = openScratchFile(id, "rb");
  ASSERT_NE(f, nullptr);
  FetchResultHeader h;
  ASSERT_TRUE(readResultHeader(f, &h));
  EXPECT_EQ(h.flags() & kResultConvertedFlag, kResultConvertedFlag);
  NarrowPtr charset(resultCharset(f));
  EXPECT_STREQ(charset.get(), "UTF-8");
  NarrowPtr url(resultFinalUrl(f));
  EXPECT_STREQ(url.get(), "http://mail.example/page");
  size_t n = 0;
  NarrowPtr body(resultBody(f, &n));
  std::fclose(f);
  // n counts bytes: the 12 UTF-8 bytes become 11 units, or 22 bytes, so n / 2 is the length in
  // units.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(body.get()), n / 2), u"<p>caf\u00e9</p>");
  ASSERT_TRUE(convertToText(browser, nullptr, id));
  EXPECT_EQ(fileBytes(id), once);
  deleteScratchFile(id);
}

TEST_F(PageFetch, ConversionWithoutCharsetUsesTheDefaultAndFailsCleanly) {
  FileID id = writeResult("text/javascript", nullptr, "var a = '\xC3\xA9';");
  // The second argument serves as the charset for decoding but is not recorded: resultCharset
  // still finds none afterwards.
  ASSERT_TRUE(convertToText(browser, "UTF-8", id));
  FILE* f = openScratchFile(id, "rb");
  NarrowPtr charset(resultCharset(f));
  std::fclose(f);
  EXPECT_EQ(charset.get(), nullptr);
  deleteScratchFile(id);
  FileID noType = writeResult(nullptr, nullptr, "x");  // a converted file names its type
  EXPECT_FALSE(convertToText(browser, nullptr, noType));
  EXPECT_EQ(openScratchFile(noType, "rb"), nullptr);
  // A cached page that cannot be converted leaves the cache with its file.
  FileID cachedBad = writeResult(nullptr, nullptr, "x");
  ASSERT_TRUE(FileRegistry::registerPage(site.userName, u"http://mail.example/bad", cachedBad));
  EXPECT_FALSE(convertToText(browser, nullptr, cachedBad));
  EXPECT_EQ(FileRegistry::pageFor(site.userName, u"http://mail.example/bad"), kNoFile);
}

TEST_F(PageFetch, CachedGetRunsNothingAndToolFailureIsReported) {
  FileID cached = writeResult("text/html", nullptr, "<p>x</p>");
  ASSERT_TRUE(FileRegistry::registerPage(site.userName, u"http://mail.example/cached", cached));
  std::string before = log();
  FileID got = kNoFile;
  EXPECT_TRUE(get(browser, u"http://mail.example/cached", &got));
  EXPECT_EQ(got, cached);
  EXPECT_EQ(log(), before);
  browser.logCacheHits = true;  // debug mode
  EXPECT_TRUE(get(browser, u"http://mail.example/cached", &got));
  // The eight characters ahead of the message are copied from the log itself, since the test
  // cannot predict them; the rest must match exactly.
  EXPECT_EQ(log(), before + log().substr(before.size(), 8) +
                       " - INF - From the cache: http://mail.example/cached\n");
  browser.logCacheHits = false;
  before = log();
  // No fetch tool in this folder: the run fails and is reported.
  EXPECT_FALSE(get(browser, u"http://mail.example/new", &got));
  EXPECT_TRUE(sessionLog.failed);
  std::string after = log();
  EXPECT_NE(after.find(" - INF - GET http://mail.example/new\n"), std::string::npos);
  EXPECT_NE(after.find(" - ERR - Download failed.\n"), std::string::npos);
  // 20 units of prefix and 1004 of padding make 1024, which is past the accepted length; the
  // refusal comes before a GET line is logged.
  std::u16string longUrl = u"http://mail.example/" + std::u16string(1004, u'a');
  EXPECT_FALSE(get(browser, longUrl.c_str(), &got));
  EXPECT_EQ(log(), after);  // too long: refused silently
}

}  // namespace
