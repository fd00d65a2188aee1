#include "mq/core/url_resolve.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ResolveUrl, Table) {
  struct Case { const char16_t* base; const char16_t* ref; const char16_t* result; };
  const Case cases[] = {
      {u"http://h.example/a/x.html", u"b.html", u"http://h.example/a/b.html"},
      {u"https://h.example:8443/a/x", u"/c", u"https://h.example:8443/c"},
      {u"http://h.example/a/", u"./d", u"http://h.example/a/d"},
      {nullptr, u"http://h.example", u"http://h.example/"},
      {nullptr, u"  https://h.example/p?q=1 \r\n", u"https://h.example/p?q=1"},
      {u"http://h.example/a/x", u"HTTP://other/", u"http://h.example/a/HTTP://other/"},
      {nullptr, u"JavaScript:go(1)  ", u"JavaScript:go(1)"},
      {nullptr, u"next.html", nullptr},
      {u"", u"next.html", nullptr},
      {u"http://h.example", u"x", nullptr},  // no folder separator after the host
      {u"http://h.example/a/x", u" \t ", nullptr},
      {u"http://h.example/a/x", u"?page=2", u"http://h.example/a/?page=2"},
  };
  for (const Case& c : cases) {
    WStringPtr got(resolveUrl(c.base, c.ref));
    if (!c.result) {
      EXPECT_EQ(got, nullptr) << std::string(c.ref, c.ref + std::char_traits<char16_t>::length(c.ref));
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(std::u16string(got.get()), std::u16string(c.result));
  }
}

}  // namespace
