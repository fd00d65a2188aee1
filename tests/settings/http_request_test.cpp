/*
 * Checks the parsing of a request line, the mapping of its path to a page name and the header
 * rules that tie a request to this server. Each test walks a table of inputs with the expected
 * verdict, and compares the parsed text only when the input should be accepted. Header lines are
 * fed one at a time into a RequestHeaders, which hostAllowed and originAllowed then judge against
 * port 7001.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "mq/settings/http_request.h"

namespace {

// The path limit is 31 characters: a slash plus 30 digits passes, one digit more fails. The query
// is cut off before that limit counts, so a long query after "/" is still accepted.
TEST(RequestLineTest, AcceptsAndRejects) {
  struct Case { const char* line; bool ok; const char* path; };
  const Case cases[] = {
      {"GET / HTTP/1.0", true, "/"},
      {"POST /setvalue HTTP/1.1", true, "/setvalue"},
      {"GET /setup?x=1 HTTP/1.0", true, "/setup"},
      {"GET /?lang=ja&x=0123456789012345678901234567890123456789 HTTP/1.0", true, "/"},
      {"GET /en_setup? HTTP/1.0", true, "/en_setup"},
      {"GET ?x=1 HTTP/1.0", false, ""},
      {"GET / HTTP/1.0 ", false, ""},
      {"GET /", false, ""},
      {"GET  / HTTP/1.0", false, ""},
      {"GET / ", false, ""},
      {"AVERYLONGMETHOD1 / HTTP/1.0", false, ""},
      {"GET /0123456789012345678901234567890 HTTP/1.0", false, ""},
      {"GET /012345678901234567890123456789 HTTP/1.0", true, "/012345678901234567890123456789"},
      {"GET / HTTP/1.0123456789ab", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    RequestLine r;
    EXPECT_EQ(parseRequestLine(c.line, &r), c.ok) << c.line;
    if (c.ok) {
      EXPECT_STREQ(r.path, c.path);
    }
  }
}

TEST(RequestPath, OnlyPlainNamesBelowTheRoot) {
  struct Case { const char* path; bool ok; const char* result; };
  const Case cases[] = {
      {"/", true, "/setup"},        {"/ja_setup", true, "/ja_setup"},
      {"/a/b", false, ""},          {"../x", false, ""},
      {"/x/../y", false, ""},       {"/..", false, ""},
      {"x", false, ""},             {"/logo.GIF", true, "/logo.GIF"},
  };
  for (const Case& c : cases) {
    // normalisePath rewrites the text in place and may lengthen it, as "/" becomes "/setup", so
    // the buffer has the full path size rather than that of the input.
    char path[kMaxPath + 1];
    std::strcpy(path, c.path);
    EXPECT_EQ(normalisePath(path), c.ok) << c.path;
    if (c.ok) {
      EXPECT_STREQ(path, c.result);
    }
  }
}

TEST(RequestHeadersTest, ContentLengthAndBounds) {
  RequestHeaders h;
  parseHeaderLine("content-length: 5000", &h);
  EXPECT_EQ(h.contentLength, 5000u);
  EXPECT_FALSE(h.tooLarge);
  RequestHeaders big;
  parseHeaderLine("Content-Length: 99999999999999999999", &big);
  EXPECT_TRUE(big.tooLarge);
  // A length that overflows sets tooLarge and leaves contentLength at 0, so callers must look at
  // the flag too.
  EXPECT_EQ(big.contentLength, 0u);
  RequestHeaders nospace;
  parseHeaderLine("Content-Length:12", &nospace);
  // Without a space after the colon the value is not taken.
  EXPECT_EQ(nospace.contentLength, 0u);
}

TEST(RequestHeadersTest, HostMustNameThisServer) {
  struct Case { const char* line; bool ok; };
  const Case cases[] = {
      {"Host: 127.0.0.1:7001", true},  {"host: LOCALHOST:7001", true},
      {"Host: 127.0.0.1:7002", false}, {"Host: 127.0.0.1", false},
      {"Host: evil.example:7001", false}, {"Host: 127.0.0.1:7001.evil", false},
  };
  for (const Case& c : cases) {
    RequestHeaders h;
    parseHeaderLine(c.line, &h);
    EXPECT_EQ(hostAllowed(h, 7001), c.ok) << c.line;
  }
  // A request without a Host line is refused as well.
  EXPECT_FALSE(hostAllowed(RequestHeaders(), 7001));
}

// Both headers may be absent, but each one present must match. Origin is compared whole, so a
// trailing "/x" fails, while Referer may go on after the server's address.
TEST(RequestHeadersTest, OriginAndRefererMustNameThisServer) {
  struct Case { const char* origin; const char* referer; bool ok; };
  const Case cases[] = {
      {nullptr, nullptr, true},
      {"http://127.0.0.1:7001", nullptr, true},
      {"http://localhost:7001", "http://localhost:7001/en_setup", true},
      {nullptr, "http://127.0.0.1:7001/", true},
      {"null", nullptr, false},
      {"http://evil.example", nullptr, false},
      {"https://127.0.0.1:7001", nullptr, false},
      {"http://127.0.0.1:7001/x", nullptr, false},
      {nullptr, "http://evil.example/http://127.0.0.1:7001/", false},
      {"http://127.0.0.1:7001", "http://127.0.0.1:7002/", false},
  };
  for (const Case& c : cases) {
    RequestHeaders h;
    // A null pointer leaves the header out, unlike the text "null", which is sent as a value and
    // refused.
    if (c.origin) parseHeaderLine((std::string("Origin: ") + c.origin).c_str(), &h);
    if (c.referer) parseHeaderLine((std::string("Referer: ") + c.referer).c_str(), &h);
    EXPECT_EQ(originAllowed(h, 7001), c.ok) << (c.origin ? c.origin : "-") << " "
                                            << (c.referer ? c.referer : "-");
  }
}

}  // namespace
