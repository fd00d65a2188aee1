/*
 * Pins down the small parsers that take apart header values, page starts and URLs. Most tests are
 * tables of input and expected result, with the input printed on a mismatch so that the failing
 * row can be found. The URL tests build on each other: the origin comparison works on parts that
 * splitUrl has filled in, while redirect targets are checked as whole strings.
 */
#include <gtest/gtest.h>

#include "pgf/http_inet.h"
#include "pgf/tokens.h"
#include "pgf/url.h"

namespace {

// A token may be quoted with either mark, and only the same mark closes it: 'ab"c' gives ab"c. A
// comma ends the token even inside quotes, so "a,b" gives a, and a quote ends an unquoted token.
TEST(Tokens, HeaderToken) {
  struct {
    const char* text;
    bool found;
    const char* token;
  } cases[] = {
      {"", false, ""},
      {"text/html; charset=x", true, "text/html"},
      {"\"abc\", d", true, "abc"},
      {"'ab\"c'", true, "ab\"c"},
      {"\"it's\"", true, "it's"},
      {"plain'quote", true, "plain"},
      {"\"a,b\"", true, "a"},
      {"tail", true, "tail"},
  };
  for (const auto& c : cases) {
    std::string token;
    EXPECT_EQ(pgf::headerToken(c.text, &token), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(token, c.token) << c.text;
    }
  }
}

// Unlike a header token, an unquoted cookie token keeps a quote in its middle: a"b stays whole. A
// semicolon ends the token even inside quotes.
TEST(Tokens, CookieToken) {
  struct {
    const char* text;
    const char* token;
  } cases[] = {
      {"a=b; path=/", "a=b"},
      {"\"/x y\"; more", "/x y"},
      {"'q\"x'", "q\"x"},
      {"\"open;close\"", "open"},
      {"a\"b", "a\"b"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pgf::cookieToken(c.text), c.token) << c.text;
}

// Only a charset inside a content attribute counts. In the second row the first meta has
// charset="utf-8" but nothing usable in content, so the search goes on to the next meta and finds
// big5. Results come back in lower case.
TEST(Tokens, Charsets) {
  EXPECT_EQ(pgf::charsetToken("Shift_JIS \t"), "shift_jis");
  struct {
    const char* page;
    const char* charset;
  } cases[] = {
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">", "euc-jp"},
      {"<meta charset=\"utf-8\" content=\"x\"><meta content=\"t; CHARSET=Big5\">", "big5"},
      {"<meta charset=\"utf-8\">", ""},
      {"<p>no declaration</p>", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pgf::charsetFromBody(c.page), c.charset) << c.page;
}

TEST(Url, Split) {
  struct {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* path;
    bool secure;
  } cases[] = {
      {"http://h/a/b?x=1", true, "h", 80, "/a/b?x=1", false},
      {"HTTPS://Mail.Example:8443/a/x", true, "Mail.Example", 8443, "/a/x", true},
      {"http://h", true, "h", 80, "/", false},
      {"http://h:8080", true, "h", 8080, "/", false},
      {"https://h:0/p", true, "h", 443, "/p", true},
      {"http://h?q", true, "h", 80, "/?q", false},
      {"http://h/p?q#frag", true, "h", 80, "/p?q", false},
      {"http://h#frag", true, "h", 80, "/", false},
      {"http://h:123456/", false, "", 0, "", false},
      {"http://h:99999/", false, "", 0, "", false},
      {"http://h:8x/", false, "", 0, "", false},
      {"http:///path", false, "", 0, "", false},
      {"/relative", false, "", 0, "", false},
      {"ftp://h/", false, "", 0, "", false},
      {"http://h/a b", false, "", 0, "", false},
      {"http://h/a\r\nX: y", false, "", 0, "", false},
  };
  for (const auto& c : cases) {
    pgf::UrlParts parts;
    EXPECT_EQ(pgf::splitUrl(c.url, &parts), c.ok) << c.url;
    // After a refusal the contents of parts are left open, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
    EXPECT_EQ(parts.path, c.path) << c.url;
    EXPECT_EQ(parts.secure, c.secure) << c.url;
  }
  pgf::UrlParts parts;
  // The longest host accepted has 255 characters.
  EXPECT_FALSE(pgf::splitUrl(("http://" + std::string(256, 'h') + "/").c_str(), &parts));
  EXPECT_TRUE(pgf::splitUrl(("http://" + std::string(255, 'h') + "/").c_str(), &parts));
}

TEST(Url, SameOrigin) {
  struct Case { const char* a; const char* b; bool same; };
  const Case cases[] = {
      {"http://h/x", "http://H:80/y", true},
      {"https://h/", "https://h:443/", true},
      {"http://h/", "https://h/", false},
      {"http://h:8080/", "http://h/", false},
      {"http://h2/", "http://h/", false},
  };
  for (const Case& c : cases) {
    pgf::UrlParts a, b;
    // Stops the test if a URL does not split, since comparing unfilled parts would prove nothing.
    ASSERT_TRUE(pgf::splitUrl(c.a, &a) && pgf::splitUrl(c.b, &b)) << c.a;
    EXPECT_EQ(pgf::sameOrigin(a, b), c.same) << c.a << " " << c.b;
  }
}

TEST(Url, RedirectTarget) {
  struct {
    const char* current;
    const char* location;
    bool ok;
    const char* next;
  } cases[] = {
      {"http://h/a/x.html", "b.html", true, "http://h/a/b.html"},
      {"https://h:8443/a/x", "/c", true, "https://h:8443/c"},
      {"http://h/a/x", "https://o/p", true, "https://o/p"},
      {"http://h/a/x", "HTTP://o/", true, "HTTP://o/"},
      {"http://h", "/c", false, ""},
      {"http://h", "b.html", false, ""},
      {"http://ab/x", "y", true, "http://ab/y"},
  };
  for (const auto& c : cases) {
    std::string next;
    EXPECT_EQ(pgf::redirectTarget(c.current, c.location, &next), c.ok) << c.location;
    if (c.ok) {
      EXPECT_EQ(next, c.next) << c.location;
    }
  }
  // Joined, this would be 9 + 1000 + 1 + 40 = 1050 characters, which is refused for its length.
  std::string next, current = "http://h/" + std::string(1000, 'p') + "/x";
  EXPECT_FALSE(pgf::redirectTarget(current, std::string(40, 'y').c_str(), &next));
}

}  // namespace
