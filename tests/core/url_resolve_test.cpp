/*
 * Checks how a reference found in a page is resolved against the page's address, and the removal
 * of "." and ".." segments on its own. Rows of base, reference and expected result go through
 * expectResolved, which handles both a resolved URL and a refusal. The first table covers the
 * leniency browsers show towards real pages, such as stray blanks, backslashes and missing
 * slashes; the later ones follow the standard's examples.
 */
#include "mq/core/url_resolve.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A null base means there is no page to resolve against; a null result means the reference must be
// refused.
struct Case { const char16_t* base; const char16_t* ref; const char16_t* result; };

// For failure messages only: each unit is cut to a char, and a null pointer gets a text of its own
// because it cannot be measured.
std::string narrow(const char16_t* s) {
  return s ? std::string(s, s + std::char_traits<char16_t>::length(s)) : "(null)";
}

void expectResolved(const Case& c) {
  WStringPtr got(resolveUrl(c.base, c.ref));
  // All rows fail at the same lines, so the trace names the pair that was being resolved.
  SCOPED_TRACE(narrow(c.base) + " + " + narrow(c.ref));
  if (!c.result) {
    EXPECT_EQ(got, nullptr) << narrow(got.get());
    return;
  }
  // Leaves only this helper on failure, so the remaining rows of the table still run.
  ASSERT_TRUE(got);
  EXPECT_EQ(std::u16string(got.get()), std::u16string(c.result));
}

TEST(ResolveUrl, Table) {
  // The scheme's default port is dropped while 8443 and 8080 stay, and the host is lowered but not
  // the user part. Backslashes turn into slashes before the '?' and not after it. Tabs and line
  // breaks inside a reference vanish, except in a javascript: text, where a line break ends a
  // comment. "http:y" on an https base names the host y, since only a reference with the base's
  // own scheme is relative.
  const Case cases[] = {
      {u"http://h.example/a/x.html", u"b.html", u"http://h.example/a/b.html"},
      {u"https://h.example:8443/a/x", u"/c", u"https://h.example:8443/c"},
      {u"http://h.example/a/", u"./d", u"http://h.example/a/d"},
      {nullptr, u"http://h.example", u"http://h.example/"},
      {nullptr, u"  https://h.example/p?q=1 \r\n", u"https://h.example/p?q=1"},
      {u"http://h.example/a/x", u"HTTP://Other.Example/", u"http://other.example/"},
      {nullptr, u"JavaScript:go(1)  ", u"JavaScript:go(1)"},
      {nullptr, u"javascript:a()\n// b\nc()", u"javascript:a()\n// b\nc()"},
      {nullptr, u"next.html", nullptr},
      {u"", u"next.html", nullptr},
      {u"http://h.example", u"x", u"http://h.example/x"},
      {u"http://h.example/a/x", u" \t ", nullptr},
      {u"http://h.example/a/x", u"?page=2", u"http://h.example/a/x?page=2"},
      {u"http://h.example/mail/v1/dots.html", u"../auth/./login.jsp",
       u"http://h.example/mail/auth/login.jsp"},
      {u"http://h.example/a/x#top", u"#end", u"http://h.example/a/x#end"},
      {u"http://h.example/a/x?q#top", u"y", u"http://h.example/a/y"},
      {u"http://h.example/a/x", u"b\\c.html?d\\e", u"http://h.example/a/b/c.html?d\\e"},
      {u"http://h.example/a/x", u"lo\tgin\n.jsp", u"http://h.example/a/login.jsp"},
      {u"http://h.example/a/x", u"//other.example", u"http://other.example/"},
      {u"https://h.example/a/x", u"http:y", u"http://y/"},
      {u"http://h.example/a/x", u"mailto:kim@h.example", u"mailto:kim@h.example"},
      {u"http://h.example/a/x", u"http://", nullptr},
      {u"javascript:void(0)", u"x", nullptr},
      {u"http://User:Pw@H.Example:80/", u"x", u"http://User:Pw@h.example/x"},
      {nullptr, u"https://h.example:443/p", u"https://h.example/p"},
      {nullptr, u"http://h.example:8080/p", u"http://h.example:8080/p"},
      {u"http://h.example/a/x", u"\\\\other.example\\y", u"http://other.example/y"},
      {u"http://h.example/a/x", u"http:///other.example/y", u"http://other.example/y"},
      {nullptr, u"http:other.example/y", u"http://other.example/y"},
      {u"http://h.example/a/x", u"http:/y/../z", u"http://h.example/z"},
      {u"http://h.example/a/x", u"ftp://h.example/a/../b", u"ftp://h.example/b"},
  };
  for (const Case& c : cases) expectResolved(c);
}

// The examples of the URI standard (RFC 3986, 5.4), on its base; "//g" and "http:g" as
// browsers read them: the empty path of an http URL is "/", and a reference of the base's
// own scheme without "//" is relative.
constexpr const char16_t* kBase = u"http://a/b/c/d;p?q";

TEST(ResolveUrl, NormalExamples) {
  // The base's path is /b/c/d;p, and a relative path replaces its last segment: "../g" gives
  // /b/c/../g, hence /b/g. "?y" keeps the whole path and replaces the query, while "#s" keeps the
  // query too.
  const Case cases[] = {
      {kBase, u"g:h", u"g:h"},
      {kBase, u"g", u"http://a/b/c/g"},
      {kBase, u"./g", u"http://a/b/c/g"},
      {kBase, u"g/", u"http://a/b/c/g/"},
      {kBase, u"/g", u"http://a/g"},
      {kBase, u"//g", u"http://g/"},
      {kBase, u"?y", u"http://a/b/c/d;p?y"},
      {kBase, u"g?y", u"http://a/b/c/g?y"},
      {kBase, u"#s", u"http://a/b/c/d;p?q#s"},
      {kBase, u"g#s", u"http://a/b/c/g#s"},
      {kBase, u"g?y#s", u"http://a/b/c/g?y#s"},
      {kBase, u";x", u"http://a/b/c/;x"},
      {kBase, u"g;x", u"http://a/b/c/g;x"},
      {kBase, u"g;x?y#s", u"http://a/b/c/g;x?y#s"},
      {kBase, u".", u"http://a/b/c/"},
      {kBase, u"./", u"http://a/b/c/"},
      {kBase, u"..", u"http://a/b/"},
      {kBase, u"../", u"http://a/b/"},
      {kBase, u"../g", u"http://a/b/g"},
      {kBase, u"../..", u"http://a/"},
      {kBase, u"../../", u"http://a/"},
      {kBase, u"../../g", u"http://a/g"},
  };
  for (const Case& c : cases) expectResolved(c);
}

TEST(ResolveUrl, AbnormalExamples) {
  // A ".." at the root is dropped: /b/c/../../../g ends as /g. Dots count only as a whole segment,
  // so "..g" is an ordinary name, while in "g;x=1/../y" the parameter goes with its segment.
  // Queries and fragments are not paths, and their dots stay.
  const Case cases[] = {
      {kBase, u"../../../g", u"http://a/g"},
      {kBase, u"../../../../g", u"http://a/g"},
      {kBase, u"/./g", u"http://a/g"},
      {kBase, u"/../g", u"http://a/g"},
      {kBase, u"g.", u"http://a/b/c/g."},
      {kBase, u".g", u"http://a/b/c/.g"},
      {kBase, u"g..", u"http://a/b/c/g.."},
      {kBase, u"..g", u"http://a/b/c/..g"},
      {kBase, u"./../g", u"http://a/b/g"},
      {kBase, u"./g/.", u"http://a/b/c/g/"},
      {kBase, u"g/./h", u"http://a/b/c/g/h"},
      {kBase, u"g/../h", u"http://a/b/c/h"},
      {kBase, u"g;x=1/./y", u"http://a/b/c/g;x=1/y"},
      {kBase, u"g;x=1/../y", u"http://a/b/c/y"},
      {kBase, u"g?y/./x", u"http://a/b/c/g?y/./x"},
      {kBase, u"g?y/../x", u"http://a/b/c/g?y/../x"},
      {kBase, u"g#s/./x", u"http://a/b/c/g#s/./x"},
      {kBase, u"g#s/../x", u"http://a/b/c/g#s/../x"},
      {kBase, u"http:g", u"http://a/b/c/g"},
  };
  for (const Case& c : cases) expectResolved(c);
}

TEST(RemoveDotSegments, Table) {
  // In "/a//../b" the ".." removes the empty segment between the two slashes and not "a", which
  // leaves /a/b. Relative paths work too: "mid/content=5/../6" loses "content=5", and a leading
  // ".." with nothing before it is discarded.
  const struct { const char16_t* in; const char16_t* out; } cases[] = {
      {u"/a/b/c/./../../g", u"/a/g"},
      {u"mid/content=5/../6", u"mid/6"},
      {u"/..", u"/"},
      {u"/a//../b", u"/a/b"},
      {u"", u""},
      {u"/", u"/"},
      {u"../x", u"x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(removeDotSegments(c.in), std::u16string(c.out)) << narrow(c.in);
}

}  // namespace
