/*
 * Stores cookies from response headers and scripts, chooses which go with a request, and keeps
 * them in a binary file. The tests set cookies for a host and path, then compare the Cookie line a
 * later request would get or the exact bytes saved. Records carry hashes of domain, name and path,
 * and an index leads to the "name=value" text in a shared pool of NUL-ended strings. Many cases
 * pass their own time, so expiry does not depend on the machine's clock.
 */
#include "pgf/cookie_jar.h"

#include <gtest/gtest.h>

#include "common/crc32.h"
#include "common/scratch.h"
#include "tests/common/test_dir.h"
#include "tests/pgf/recording_client.h"

using pgf::CookieJar;

namespace {

// Low byte first whatever the machine's own order: 1 becomes the bytes 01 00 00 00.
std::string le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  return s;
}

// Five words, 20 bytes: the index of the text in the pool, the domain hash, a word that is 0 for
// the cookies compared here, then the name and path hashes.
std::string record(uint32_t index, const std::string& domain, const std::string& name,
                   const std::string& path) {
  return le32(index) + le32(rawCrc32(domain.data(), domain.size())) + le32(0) +
         le32(rawCrc32(name.data(), name.size())) + le32(rawCrc32(path.data(), path.size()));
}

// Having nothing to send counts as success, so an empty result means no cookie matched, not that
// the write failed.
std::string cookieLine(const CookieJar& jar, const char* host, const char* path) {
  RecordingClient client;
  EXPECT_TRUE(jar.appendCookieHeader(&client, host, path));
  return client.text;
}

struct JarTest : ::testing::Test {
  TestDir dir;
  CookieJar jar;
};

TEST_F(JarTest, LoadAcceptsOnlySizesThatAddUp) {
  // A count of 1, a pool length of 4, one 20-byte record and the pool make 32 bytes. The explicit
  // length 4 takes in the NUL after "a=b". The broken cases replace one or both of the leading
  // words, or change the size, so that the parts no longer add up.
  std::string good = le32(1) + le32(4) + record(0, "h", "a", "/") + std::string("a=b", 4);
  struct Case {
    const char* what;
    std::string bytes;
    size_t expected;
  } cases[] = {
      {"well formed", good, 1},
      {"one byte short", good.substr(0, good.size() - 1), 0},
      {"one byte extra", good + "x", 0},
      {"count too big", le32(2) + good.substr(4), 0},
      {"pool too long", le32(1) + le32(5) + good.substr(8), 0},
      {"pool without final NUL", le32(1) + le32(3) + record(0, "h", "a", "/") + "a=b", 0},
      {"fewer strings than records",
       le32(2) + le32(4) + record(0, "h", "a", "/") + record(1, "h", "b", "/") +
           std::string("a=b", 4), 0},
      {"text index out of range", le32(1) + le32(4) + record(7, "h", "a", "/") +
                                      std::string("a=b", 4), 0},
      {"header only", good.substr(0, 6), 0},
      {"empty file", "", 0},
  };
  for (const Case& c : cases) {
    dir.write("jar", c.bytes);
    // The same jar loads each file in turn. The first case leaves one cookie in it, so the zeros
    // that follow also show that a failed load empties the jar.
    jar.load(dir.file("jar").c_str());
    EXPECT_EQ(jar.size(), c.expected) << c.what;
  }
  EXPECT_FALSE(jar.load(dir.file("missing").c_str()));
  EXPECT_EQ(jar.size(), 0u);
}

TEST_F(JarTest, SaveWritesTheDocumentedLayout) {
  jar.addFromHeader("sid=42; path=/", "mail.example.com", "/login");
  // With no path attribute the cookie gets the folder of the request path, here "/a/"; the slash
  // in the query does not count.
  jar.addFromHeader("lang=en", "mail.example.com", "/a/b.html?x=/y");
  ASSERT_TRUE(jar.save(dir.file("jar").c_str()));
  // The pool holds 7 bytes for "sid=42" and 8 for "lang=en", NULs included, which makes 15.
  // Neither cookie has a flag, and the file ends right after the pool.
  std::string expected = le32(2) + le32(15) + record(0, "mail.example.com", "sid", "/") +
                         record(1, "mail.example.com", "lang", "/a/") +
                         std::string("sid=42\0lang=en\0", 15);
  EXPECT_EQ(dir.read("jar"), expected);
  CookieJar again;
  ASSERT_TRUE(again.load(dir.file("jar").c_str()));
  EXPECT_EQ(again.size(), 2u);
  EXPECT_EQ(again.text(1), "lang=en");
}

TEST_F(JarTest, EmptyJarIsNotSaved) {
  EXPECT_FALSE(jar.save(dir.file("jar").c_str()));
  EXPECT_EQ(fileSize(dir.file("jar").c_str()), 0u);
}

// Name, domain and path together identify a cookie. The second header rewrites the text in slot 0,
// while the third has another path and takes a new slot. Cookies are sent in slot order.
TEST_F(JarTest, SameNameDomainAndPathReplacesTheText) {
  jar.addFromHeader("a=1; path=/", "h.example", "/");
  jar.addFromHeader("a=2; path=/", "h.example", "/");
  jar.addFromHeader("a=3; path=/x/", "h.example", "/");
  ASSERT_EQ(jar.size(), 2u);
  EXPECT_EQ(jar.text(0), "a=2");
  EXPECT_EQ(cookieLine(jar, "h.example", "/x/y"), "Cookie: a=2; a=3\r\n");
}

// As browsers read Set-Cookie: the first item is the cookie, the others attributes.
TEST_F(JarTest, ItemsAfterTheFirstAreAttributes) {
  // The quoted b item is an attribute like the rest and adds no cookie.
  jar.addFromHeader("a=1;  Max-Age=60;\tb=\"q;x\"; HttpOnly; Secure; path=/", "h", "/");
  ASSERT_EQ(jar.size(), 1u);
  EXPECT_EQ(jar.text(0), "a=1");
  EXPECT_EQ(jar.flags(0), pgf::kCookieSecure | pgf::kCookieHttpOnly);
  EXPECT_NE(jar.record(0).expiry, 0u);
  // A semicolon ends the first item even inside quotes, and the opening quote is removed, which
  // leaves "q=1".
  jar.addFromHeader("\"q=1;x\"; path=/", "h", "/");
  EXPECT_EQ(jar.text(1), "q=1");
}

const uint32_t kNow = 1800000000;   // 2027-01-15

// Like cookieLine, but the caller also chooses whether the connection is secure and what time it
// is.
std::string lineAt(const CookieJar& jar, const char* host, const char* path, bool secure,
                   uint32_t now) {
  RecordingClient client;
  EXPECT_TRUE(jar.appendCookieHeader(&client, pgf::CookieRequest{host, path, secure, now}));
  return client.text;
}

TEST_F(JarTest, ExpiredAndSecureCookiesAreNotSent) {
  pgf::CookieRequest from{"h", "/", true, kNow};
  jar.addFromHeader("s=1; secure; path=/", from);
  jar.addFromHeader("m=1; max-age=100; path=/", from);
  jar.addFromHeader("e=1; expires=Fri, 01 Jan 2100 00:00:00 GMT; path=/", from);
  jar.addFromHeader("gone=1; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/", from);
  EXPECT_EQ(jar.size(), 3u);   // an ended cookie that replaces nothing is not kept
  EXPECT_EQ(lineAt(jar, "h", "/", true, kNow), "Cookie: s=1; m=1; e=1\r\n");
  EXPECT_EQ(lineAt(jar, "h", "/", false, kNow), "Cookie: m=1; e=1\r\n");
  // max-age=100 set at kNow ends at kNow + 100, and at that very second the cookie is no longer
  // sent.
  EXPECT_EQ(lineAt(jar, "h", "/", false, kNow + 100), "Cookie: e=1\r\n");
  // An ended cookie that matches a stored one removes it, which is how a server deletes a cookie.
  jar.addFromHeader("e=; max-age=0; path=/", from);
  EXPECT_EQ(lineAt(jar, "h", "/", false, kNow), "Cookie: m=1\r\n");
}

TEST_F(JarTest, ScriptsSeeNoHttpOnlyCookieAndCannotSetOne) {
  pgf::CookieRequest at{"mail.example", "/box/page.html", false, kNow};
  jar.addFromHeader("sid=7; HttpOnly; path=/", at);
  jar.addFromHeader("lang=en; path=/", at);
  // A script can neither replace a stored HttpOnly cookie nor create one: sid keeps 7 and "new"
  // never appears. "here" is accepted with the default path "/box/", so it is sent for /box/x but
  // not for "/".
  jar.addFromScript("sid=forged; path=/", at);
  jar.addFromScript("new=1; HttpOnly; path=/", at);
  jar.addFromScript("here=1", at);
  EXPECT_EQ(jar.scriptCookies(at), "lang=en; here=1");
  EXPECT_EQ(lineAt(jar, "mail.example", "/box/x", false, kNow),
            "Cookie: sid=7; lang=en; here=1\r\n");
  EXPECT_EQ(lineAt(jar, "mail.example", "/", false, kNow), "Cookie: sid=7; lang=en\r\n");
}

TEST_F(JarTest, FlagsTravelInTheFile) {
  jar.addFromHeader("a=1; path=/", "h", "/");
  jar.addFromHeader("b=2; HttpOnly; path=/", "h", "/");
  ASSERT_TRUE(jar.save(dir.file("jar").c_str()));
  std::string bytes = dir.read("jar");
  // When a cookie has a flag, a tag follows the pool with one byte for each cookie in slot order:
  // 0 for a, 2 for the HttpOnly b.
  EXPECT_EQ(bytes.substr(bytes.size() - 6), std::string("CKF1\0\2", 6));
  CookieJar again;
  ASSERT_TRUE(again.load(dir.file("jar").c_str()));
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again.flags(1), pgf::kCookieHttpOnly);
  // With one flag byte missing, the whole file is refused rather than loaded without flags.
  dir.write("jar", bytes.substr(0, bytes.size() - 1));
  EXPECT_FALSE(again.load(dir.file("jar").c_str()));
}

// A cookie path matches itself and whatever follows it after a slash. "/mail" therefore covers
// "/mail/inbox" but not "/mailbox/", and "/mail/" does not cover "/mail" itself. The query is cut
// off before the comparison.
TEST_F(JarTest, PathsMatchThemselvesAndWhatLiesBelow) {
  jar.addFromHeader("root=1; path=/", "h", "/");
  jar.addFromHeader("dir=1; path=/mail/", "h", "/");
  jar.addFromHeader("bare=1; path=/mail", "h", "/");
  struct {
    const char* path;
    const char* line;
  } cases[] = {
      {"/", "Cookie: root=1\r\n"},
      {"/mail", "Cookie: root=1; bare=1\r\n"},
      {"/mail?x=/mail", "Cookie: root=1; bare=1\r\n"},
      {"/mail/inbox?id=3", "Cookie: root=1; dir=1; bare=1\r\n"},
      {"/mailbox/", "Cookie: root=1\r\n"},
      {"/mail2", "Cookie: root=1\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(cookieLine(jar, "h", c.path), c.line) << c.path;
}

// "example.com" matches the bare host and hosts below it, while ".example.com" needs a label in
// front of the dot. "badexample.com" has the right ending but no dot before it, so it gets
// nothing.
TEST_F(JarTest, DomainsMatchTailsAtLabelBoundaries) {
  jar.addFromHeader("dot=1; domain=.example.com; path=/", "www.example.com", "/");
  jar.addFromHeader("plain=1; domain=example.com; path=/", "www.example.com", "/");
  jar.addFromHeader("host=1; path=/", "www.example.com", "/");
  struct {
    const char* host;
    const char* line;
  } cases[] = {
      {"www.example.com", "Cookie: dot=1; plain=1; host=1\r\n"},
      {"a.b.example.com", "Cookie: dot=1; plain=1\r\n"},
      {"example.com", "Cookie: plain=1\r\n"},
      {"badexample.com", ""},
      {"example.org", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cookieLine(jar, c.host, "/"), c.line) << c.host;
}

TEST_F(JarTest, ForeignOrTooWideDomainsAreIgnored) {
  // In order: an unrelated domain, two single labels that would cover far too many sites, a tail
  // that starts in the middle of a label, and a name longer than the host.
  const char* refused[] = {"a=1; domain=other.com", "a=1; domain=.com", "a=1; domain=com",
                           "a=1; domain=ample.com", "a=1; domain=x.www.example.com"};
  for (const char* header : refused) {
    jar.addFromHeader(header, "www.example.com", "/");
    EXPECT_EQ(jar.size(), 0u) << header;
  }
  // Case does not matter in domains. The numeric address below ends in "0.0.1" after a dot, yet
  // its parts are not labels, so the tail is refused.
  EXPECT_TRUE(pgf::cookieDomainAllowed("WWW.Example.com", "www.example.com"));
  EXPECT_FALSE(pgf::cookieDomainAllowed("0.0.1", "127.0.0.1"));
}

// An expires attribute that cannot be read is dropped, as browsers drop it: the
// cookie lasts for the session.
TEST_F(JarTest, ExpiresForms) {
  // The zone name is not applied: the JST case gives the same second as the GMT one. Two-digit
  // years 21 and 99 read as 2021 and 1999. An expiry of 0 stands for a session cookie.
  struct {
    const char* header;
    uint32_t expiry;
  } cases[] = {
      {"a=1; expires=Wed, 09 Jun 2021 10:18:14 GMT", 1623233894},
      {"a=1; expires=Wednesday, 09-Jun-21 10:18:14 GMT", 1623233894},
      {"a=1; expires=Wed, 09-June-2021 10:18:14 JST", 1623233894},
      {"a=1; expires=Wed, 09 jun 99 10:18:14 GMT", 928923494},
      {"a=1; expires=\"Wed, 09 Jun 2021 10:18:14 GMT\"", 1623233894},
      {"a=1; expires=Wed, 09-06-2021 10:18:14 GMT", 0},
      {"a=1; expires=Wed,09-Jun-2021", 0},
      {"a=1; expires=Wed, 09 Juin 2021 10:18:14 GMT", 0},
      {"a=1; expires=x 0123456789012345678901234567890123456789012345678", 0},
  };
  for (const auto& c : cases) {
    CookieJar fresh;
    // The time is 1 second after the epoch so that the 1999 date still lies ahead; a cookie
    // already ended would not be stored, and size would be 0.
    fresh.addFromHeader(c.header, pgf::CookieRequest{"h", "/", false, 1});
    ASSERT_EQ(fresh.size(), 1u) << c.header;
    EXPECT_EQ(fresh.record(0).expiry, c.expiry) << c.header;
  }
  uint32_t a = 0, b = 0, past = 0;
  ASSERT_TRUE(pgf::parseCookieExpiry("Thu, 01 Jan 1970 00:00:10 GMT", &a));
  EXPECT_EQ(a, 10u);
  ASSERT_TRUE(pgf::parseCookieExpiry("Sun, 09-Sep-01 01:46:40 GMT", &b));
  EXPECT_EQ(b, 1000000000u);
  // The epoch itself would give 0, the value for no expiry, so it is raised to 1 and the cookie
  // counts as ended.
  ASSERT_TRUE(pgf::parseCookieExpiry("Thu, 01 Jan 1970 00:00:00 GMT", &past));
  EXPECT_EQ(past, 1u);   // long past, not a session cookie
}

TEST_F(JarTest, DefaultPathStopsBeforeTheQuery) {
  // The last slash before the question mark gives "/app/"; counting the slashes in the query would
  // give a path that /app/other does not match.
  jar.addFromHeader("a=1", "h", "/app/page?next=/x/y");
  EXPECT_EQ(cookieLine(jar, "h", "/app/other"), "Cookie: a=1\r\n");
  EXPECT_EQ(cookieLine(jar, "h", "/"), "");
  EXPECT_EQ(jar.record(0).pathHash, rawCrc32("/app/", 5));
}

}  // namespace
