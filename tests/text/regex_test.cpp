/*
 * Runs the documented regular expression flavour, mostly through a table of patterns, texts and
 * expected spans. search() does one full round of compile, search and release and returns a plain
 * list of spans, which the table, URL and long text tests compare. The other tests call the engine
 * directly to check null arguments, limits and one expression shared between threads. The caller
 * gives a match back with freeMatch and an expression with freeRegex.
 */
#include "mq/text/regex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// A copy of the engine's span that has equality, so whole lists can be compared. The end is
// exclusive: "abc" found in "xxABCxx" is {2, 5}.
struct Span {
  int begin, end;
  bool operator==(const Span&) const = default;
};

// Search result as a list of spans; empty for no match.
std::vector<Span> search(const std::u16string& pattern, const std::u16string& text,
                         bool ignoreCase = true) {
  Regex* re = compileRegex(pattern.c_str());
  // An ASSERT macro returns void and cannot stand in a function that returns a value, hence the
  // separate null check below.
  EXPECT_NE(re, nullptr) << "pattern does not compile";
  if (!re) return {};
  RegexSpan* spans = nullptr;
  int n = searchRegex(re, text.c_str(), &spans, ignoreCase);
  std::vector<Span> out;
  for (int i = 0; i < n; ++i) out.push_back(Span{spans[i].begin, spans[i].end});
  // No match must also leave no array behind.
  if (n == 0) {
    EXPECT_EQ(spans, nullptr);
  }
  freeMatch(spans);
  freeRegex(re);
  return out;
}

struct Case {
  const char16_t* pattern;
  const char16_t* text;
  // Applies to literals but not to class ranges: abc finds "ABC" when it is set, while [a-z]+ does
  // not.
  bool ignoreCase;
  std::vector<Span> spans;  // empty: no match
};

// The span of a group that took no part in the match; an empty group has equal, non-negative ends
// instead.
const Span kNone{-1, -1};

// Some rows pin rules that differ from common engines. An empty text gives no match even for x*.
// x{0} on "xxx" takes all three, as x* would; x{3,1} takes three, so an upper count below the
// lower one does not reduce it; and x{a2b} takes two, reading just the digit.
const std::vector<Case> kCases = {
    // Literals, case and classes.
    {u"abc", u"xxABCxx", true, {{2, 5}}},
    {u"abc", u"xxABCxx", false, {}},
    {u"[a-z]+", u"ABC", true, {}},
    {u"[a-z]+", u"12abc3", true, {{2, 5}}},
    {u"[^a]", u"a\u3042", true, {{1, 2}}},
    {u".", u"\u3042\u3044", true, {}},
    {u"..", u"\u3042ab", true, {{1, 3}}},
    {u"[]a]+", u"x]a]", true, {{1, 4}}},
    {u"[^]a]", u"]ab", true, {{2, 3}}},
    {u"[a-]+", u"b-a-", true, {{1, 4}}},
    {u"[-a]+", u"b-a-", true, {{1, 4}}},
    {u"[\\d_]+", u"ab1_2c", true, {{2, 5}}},
    {u"[\\]]", u"a]", true, {{1, 2}}},
    {u"\\d+", u"ab123c", true, {{2, 5}}},
    {u"\\D+", u"12ab3", true, {{2, 4}}},
    {u"\\s+", u"a \t\r\nb", true, {{1, 5}}},
    {u"\\S+", u"  ab ", true, {{2, 4}}},
    {u"\\w+", u"-a_9-", true, {{1, 4}}},
    {u"\\W", u"ab-", true, {{2, 3}}},
    {u"\\x41\\X4a", u"xAJ", false, {{1, 3}}},
    {u"\\x4", u"a\x04", true, {{1, 2}}},
    {u"\\xz", u"xz", false, {{0, 2}}},
    {u"\\.", u"a.b", true, {{1, 2}}},
    {u"\\\\", u"a\\b", true, {{1, 2}}},
    {u"a\\tb\\Nc", u"a\tb\nc", true, {{0, 5}}},
    // Repetition, greedy and lazy.
    {u"a*", u"aaa", true, {{0, 3}}},
    {u"x*", u"", true, {}},
    {u"a+?", u"aaa", true, {{0, 1}}},
    {u"a*?b", u"aab", true, {{0, 3}}},
    {u"<.*>", u"<a><b>", true, {{0, 6}}},
    {u"<.*?>", u"<a><b>", true, {{0, 3}}},
    {u"ab?", u"ab", true, {{0, 2}}},
    {u"ab??", u"ab", true, {{0, 1}}},
    {u"x{2,}", u"x", true, {}},
    {u"x{2,}", u"xx", true, {{0, 2}}},
    {u"x{2,}", u"xxxxx", true, {{0, 5}}},
    {u"x{0}", u"xxx", true, {{0, 3}}},
    {u"x{2}", u"xxxxx", true, {{0, 2}}},
    {u"x{2,3}", u"xxxxx", true, {{0, 3}}},
    {u"x{2,3}?", u"xxxxx", true, {{0, 2}}},
    {u"x{,2}y", u"xxxy", true, {{1, 4}}},
    {u"x{3,1}", u"xxxxx", true, {{0, 3}}},
    {u"x{a2b}", u"xxx", true, {{0, 2}}},
    {u"(ab)+", u"ababab", true, {{0, 6}, {4, 6}}},
    {u"(ab)+", u"ababa", true, {{0, 4}, {2, 4}}},
    {u"(a|b){3}", u"xabb", true, {{1, 4}, {3, 4}}},
    {u"(a*)*b", u"aab", true, {{0, 3}, {0, 2}}},
    {u"(a|)*b", u"ab", true, {{0, 2}, {0, 1}}},
    // Alternation and groups.
    {u"cat|dog", u"hotdog", true, {{3, 6}}},
    {u"a|ab", u"ab", true, {{0, 1}}},
    {u"(a)|b", u"b", true, {{0, 1}, kNone}},
    {u"(a(b)?)c", u"ac", true, {{0, 2}, {0, 1}, kNone}},
    {u"()", u"a", true, {{0, 0}, {0, 0}}},
    // Anchors around CR LF.
    {u"^b", u"a\r\nb", true, {{3, 4}}},
    {u"^a", u"ba", true, {}},
    {u"a$", u"a\r\nb", true, {{0, 1}}},
    {u"b$", u"a\r\nb", true, {{3, 4}}},
    {u"\\n$", u"a\nb", true, {}},
    {u"a\\nb", u"a\nb", true, {{0, 3}}},
    {u"x|^b", u"a\nb", true, {{2, 3}}},
    {u"a^b", u"a^b", true, {}},
    {u"a$b", u"a$b", true, {}},
    // Malformed patterns end where they break.
    {u"ab[cd", u"xab", true, {{1, 3}}},
    {u"ab{2", u"xab", true, {{1, 3}}},
    {u"ab)cd", u"xab", true, {{1, 3}}},
    {u"(ab", u"xab", true, {{1, 3}, {1, 3}}},
    {u"*a", u"ba", true, {{1, 2}}},
    {u"{2}?a|+b", u"xb", true, {{1, 2}}},
    {u"a}", u"a}", true, {{0, 2}}},
    {u"a]", u"a]", true, {{0, 2}}},
    {u"a\\", u"a\\", true, {{0, 2}}},
};

TEST(RegexTable, EveryCase) {
  for (const Case& c : kCases) {
    EXPECT_EQ(search(c.pattern, c.text, c.ignoreCase), c.spans)
        << "pattern " << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern))
        << " text " << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// Groups count by their opening parenthesis: 1 scheme, 2 host with port, 3 host, 4 colon and port,
// 5 port digits, 6 path, 7 query, 8 fragment. With the whole match at 0 that makes nine spans. The
// path is required; the port, query and fragment are optional.
const char16_t kUrlPattern[] =
    u"(ftp|http)://(([^:/]*)(:([0-9]*))?)(/[^\\?]*)(\\?[^#]*)?(#.*)?";

// The check must come first: a begin of -1 would turn into a huge position and make substr throw.
std::u16string part(const std::u16string& text, const Span& s) {
  return s.begin < 0 ? u"<none>" : text.substr(s.begin, s.end - s.begin);
}

TEST(RegexUrl, PortAndQuery) {
  std::u16string url = u"http://mail.example.com:8080/box/list?page=2#top";
  auto s = search(kUrlPattern, url);
  // Stops the test on a wrong count, since the lines below index up to 8.
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(part(url, s[0]), url);
  EXPECT_EQ(part(url, s[1]), u"http");
  EXPECT_EQ(part(url, s[2]), u"mail.example.com:8080");
  EXPECT_EQ(part(url, s[3]), u"mail.example.com");
  EXPECT_EQ(part(url, s[4]), u":8080");
  EXPECT_EQ(part(url, s[5]), u"8080");
  EXPECT_EQ(part(url, s[6]), u"/box/list");
  EXPECT_EQ(part(url, s[7]), u"?page=2");
  EXPECT_EQ(part(url, s[8]), u"#top");
}

TEST(RegexUrl, NoPortLeavesGroupsFourAndFiveOut) {
  std::u16string url = u"ftp://host/file";
  auto s = search(kUrlPattern, url);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(part(url, s[2]), u"host");
  // Group 5 lies inside the optional group 4, so skipping the port leaves both without a span.
  EXPECT_EQ(s[4], kNone);
  EXPECT_EQ(s[5], kNone);
  EXPECT_EQ(part(url, s[6]), u"/file");
  EXPECT_EQ(s[7], kNone);
}

TEST(RegexApi, SpanCountAndNullArguments) {
  Regex* re = compileRegex(u"(a)(b(c))");
  ASSERT_NE(re, nullptr);
  // Three groups and the whole match.
  EXPECT_EQ(regexSpanCount(re), 4);
  // Starts from a junk pointer to prove that the search itself sets it to null when there is no
  // text.
  RegexSpan* spans = reinterpret_cast<RegexSpan*>(1);
  EXPECT_EQ(searchRegex(re, nullptr, &spans, true), 0);
  EXPECT_EQ(spans, nullptr);
  freeRegex(re);
  EXPECT_EQ(compileRegex(nullptr), nullptr);
  freeRegex(nullptr);
}

// Patterns beyond the limits fail to compile instead of exhausting memory or stack.
TEST(RegexLimits, HugeOrDeepPatternsFailCleanly) {
  EXPECT_EQ(compileRegex(std::u16string(100000, u'(').c_str()), nullptr);
  // Written out in full, the four nested counts would need 1000^4, or 10^12, copies of x.
  EXPECT_EQ(compileRegex(u"((((x{1000}){1000}){1000}){1000})"), nullptr);
  Regex* wide = compileRegex(u"x{99999999999}");  // saturates at the repeat bound
  ASSERT_NE(wide, nullptr);
  freeRegex(wide);
  // Size alone is enough to fail, without nesting or counts.
  std::u16string flat(200000, u'a');
  Regex* longLiteral = compileRegex(flat.c_str());
  EXPECT_EQ(longLiteral, nullptr);
}

// A megabyte of text must neither exhaust the stack nor run for ever.
TEST(RegexLimits, LongTextSearchReturns) {
  // The text holds no b, so an empty list is the right answer for the next two patterns whether
  // the search finishes or gives up.
  std::u16string text(1 << 20, u'a');
  EXPECT_EQ(search(u"(a|aa)*b", text), std::vector<Span>{});  // heavy backtracking
  EXPECT_EQ(search(u"(a*)*b", text), std::vector<Span>{});
  auto all = search(u".*", text);  // one level per character in a plain recursion
  ASSERT_EQ(all.size(), 1u);
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(all[0], (Span{0, 1 << 20}));
}

// One compiled expression searched from several threads at once.
TEST(RegexConcurrency, SharedExpression) {
  Regex* re = compileRegex(kUrlPattern);
  ASSERT_NE(re, nullptr);
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 200; ++k) {
        RegexSpan* spans = nullptr;
        if (searchRegex(re, u"http://h:1/p?q", &spans, true) == 9 && spans[5].begin == 9) ++good;
        freeMatch(spans);
      }
    });
  // All threads must end before the count is read and the expression freed.
  for (auto& t : threads) t.join();
  // Four threads with 200 searches each.
  EXPECT_EQ(good.load(), 800);
  freeRegex(re);
}

}  // namespace
