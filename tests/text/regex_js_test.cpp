// The JavaScript flavour of the engine: each case is a pattern, its flags and a text,
// with what exec gives for it (the match position and the escape()d texts of the
// match and its groups, "-" for a group without a value), as duk gives it except
// where noted.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "mq/text/regex.h"

namespace {

using namespace std::literals;

// The text as the global escape() writes it.
std::string escaped(std::u16string_view s) {
  // The marks that stay as they are, beside ASCII letters and digits.
  static const std::string kPlain = "@*_+-./";
  std::string out;
  for (char16_t c : s) {
    // The longest form, %uXXXX, takes six characters and the closing NUL.
    char buffer[8];
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
        (c < 128 && kPlain.find(char(c)) != std::string::npos)) {
      out += char(c);
      continue;
    }
    // Units below 256 take two hex digits and the others four: 0xC9 becomes %C9 and 0x150 becomes
    // %u0150.
    std::snprintf(buffer, sizeof buffer, c < 256 ? "%%%02X" : "%%u%04X", unsigned(c));
    out += buffer;
  }
  return out;
}

// Only i and m are looked for; other letters in the string are ignored without an error.
RegexFlags flagsOf(std::string_view flags) {
  RegexFlags f;
  f.ignoreCase = flags.find('i') != std::string_view::npos;
  f.multiline = flags.find('m') != std::string_view::npos;
  return f;
}

// What exec shows for the first match at or after start.
std::string execText(std::u16string_view pattern, std::string_view flags, std::u16string_view text,
                     size_t start = 0) {
  // Folds each way a search can end into one string, so a table row needs just one expected value.
  // A pattern that fails to compile gives a null pointer, and error then tells malformed syntax
  // from a pattern over the limits.
  RegexError error = RegexError::None;
  RegexPtr re(compileJsRegex(pattern.data(), pattern.size(), flagsOf(flags), &error));
  if (!re) return error == RegexError::Syntax ? "SyntaxError" : "Limit";
  // The search fills an array owned by the caller, so it needs a slot for the whole match and one
  // for each group before the call.
  std::vector<RegexSpan> spans(size_t(regexSpanCount(re.get())));
  RegexOutcome o = searchJsRegex(re.get(), text.data(), text.size(), start, spans.data());
  // Abort means the search gave up, which is not the same as finding nothing, so the two keep
  // different strings.
  if (o == RegexOutcome::Abort) return "Abort";
  if (o == RegexOutcome::NoMatch) return "null";
  std::string out = std::to_string(spans[0].begin) + " ";
  for (size_t g = 0; g < spans.size(); ++g) {
    if (g) out += "|";
    // A negative begin marks a group without a value, which differs from one that matched nothing.
    // On "b", (a*)+ shows "0 |" because its one required round sets the group to an empty text,
    // while (a*)* shows "0 |-" because an empty optional round does not count.
    if (spans[g].begin < 0) out += "-";
    else out += escaped(text.substr(size_t(spans[g].begin), size_t(spans[g].end - spans[g].begin)));
  }
  return out;
}

// Pattern and text are views, so with the sv suffix they keep their full length even when they
// hold a NUL unit, as the text of the \0 case does.
struct JsCase {
  std::u16string_view pattern;
  const char* flags;
  std::u16string_view text;
  const char* shown;
};

// duk stops "(a*)+" and "(a*)*" at its recursion limit; the results are the
// language's. "\8", "\12" and "a{,2}" are read as browsers read them (duk rejects the
// first two and takes the last as a count).
const JsCase kCases[] = {
    {uR"(a)", "i", u"xAx"sv, "1 A"},
    {uR"(\d+\s\w)", "", u"ab 12 x"sv, "3 12%20x"},
    {uR"(\D\S\W)", "", u"1a ab!"sv, "3 ab%21"},
    {uR"([^abc]+)", "", u"abcdefa"sv, "3 def"},
    {uR"([a-c\d]+)", "", u"zz1b3cq"sv, "2 1b3c"},
    {uR"([\d-z]+)", "", u"a-1z"sv, "1 -1z"},
    {uR"([\w.]+)", "", u" a.b_c! "sv, "1 a.b_c"},
    {uR"(\x41\u0042\/\.)", "", u"xAB/.y"sv, "1 AB/."},
    {uR"(a{2})", "", u"aaaa"sv, "0 aa"},
    {uR"(a{2,})", "", u"aaaaa"sv, "0 aaaaa"},
    {uR"(a{1,3})", "", u"aaaaa"sv, "0 aaa"},
    {uR"(a{,2})", "", u"a{,2}"sv, "0 a%7B%2C2%7D"},
    {uR"(a{)", "", u"a{"sv, "0 a%7B"},
    {uR"(x*?y)", "", u"xxxy"sv, "0 xxxy"},
    {uR"(a+?)", "", u"aaa"sv, "0 a"},
    {uR"(a??b)", "", u"ab"sv, "0 ab"},
    {uR"((?:ab)+)", "", u"ababa"sv, "0 abab"},
    {uR"((a)(?:b)(c))", "", u"abc"sv, "0 abc|a|c"},
    {uR"(a(?=b))", "", u"acab"sv, "2 a"},
    {uR"(a(?!b))", "", u"abac"sv, "2 a"},
    {uR"((?=(a+))a*b\1)", "", u"baaabac"sv, "3 aba|a"},
    {uR"((a)\1)", "", u"aa"sv, "0 aa|a"},
    {uR"((a)|b\1)", "", u"b"sv, "0 b|-"},
    {uR"(\1(a))", "", u"aa"sv, "0 a|a"},
    {uR"((\w)\1)", "i", u"aA"sv, "0 aA|a"},
    {uR"(^b)", "m", u"a\nb"sv, "2 b"},
    {uR"(b$)", "m", u"b\na"sv, "0 b"},
    {uR"(^b)", "", u"a\nb"sv, "null"},
    {uR"(a$)", "", u"a\n"sv, "null"},
    {uR"(.)", "", u"\n\rx"sv, "2 x"},
    {uR"(\bfoo\b)", "", u"a foo b"sv, "2 foo"},
    {uR"(\Bo\B)", "", u"foo"sv, "1 o"},
    {uR"([\b])", "", u"a\bb"sv, "1 %08"},
    {uR"((z)((a+)?(b+)?(c))*)", "", u"zaacbbbcac"sv, "0 zaacbbbcac|z|ac|a|-|c"},
    {uR"((?:(a)|(b)){2})", "", u"ab"sv, "0 ab|-|b"},
    {uR"((a*)+)", "", u"b"sv, "0 |"},
    {uR"((a*)*)", "", u"b"sv, "0 |-"},
    {uR"((a|ab)(c|bcd)(d*))", "", u"abcd"sv, "0 abcd|a|bcd|"},
    {uR"(\0)", "", u"a\0"sv, "1 %00"},
    {uR"(\cJ)", "", u"a\nb"sv, "1 %0A"},
    {uR"([\u0100-\u0200])", "", u"a\u0150"sv, "1 %u0150"},
    {uR"(\u00e9)", "i", u"\u00c9"sv, "0 %C9"},
    {uR"([\u00e0-\u00ff]+)", "i", u"\u00c0\u00c9z"sv, "0 %C0%C9"},
    {uR"([a-z]+)", "i", u"ABC"sv, "0 ABC"},
    {uR"([^a-z])", "i", u"A1"sv, "1 1"},
    {uR"(\w+)", "i", u"\u017f"sv, "null"},
    {uR"(ss)", "i", u"\u00df"sv, "null"},
    {uR"(\u00b5)", "i", u"\u039c"sv, "0 %u039C"},
    {uR"((a)?b)", "", u"b"sv, "0 b|-"},
    {uR"((a)?(b)?c)", "", u"bc"sv, "0 bc|-|b"},
    {uR"(x|)", "", u"y"sv, "0 "},
    {uR"(|x)", "", u"x"sv, "0 "},
    {uR"((?:))", "", u"abc"sv, "0 "},
    {uR"([])", "", u"a"sv, "null"},
    {uR"([^])", "", u"\n"sv, "0 %0A"},
    {uR"(a|ab|abc)", "", u"abc"sv, "0 a"},
    {uR"(((a)|b)+)", "", u"ab"sv, "0 ab|b|-"},
    {uR"((?:a|b)*?c)", "", u"ababc"sv, "0 ababc"},
    {uR"(\s+)", "", u"a\u00a0\u2028\ufeffb"sv, "1 %A0%u2028%uFEFF"},
    {uR"(\8)", "", u"8"sv, "0 8"},
    {uR"(\12)", "", u"\n"sv, "0 %0A"},
    {uR"((.)(.)(.)(.)(.)(.)(.)(.)(.)(.)\10)", "", u"abcdefghijj"sv, "0 abcdefghijj|a|b|c|d|e|f|g|h|i|j"},
    {uR"($^)", "m", u"a\n\nb"sv, "2 "},
    {uR"(^$)", "m", u"a\n\nb"sv, "2 "},
};

// Groups inside a repeated part lose their values when a new round starts. For (?:(a)|(b)){2} on
// "ab", round one sets group 1 to "a", round two clears it and sets group 2 to "b", so the row
// expects "0 ab|-|b". A backreference to a group without a value matches the empty text, which is
// why (a)|b\1 finds "b".
TEST(JsRegexTable, ExecGivesWhatScriptsSee) {
  for (const JsCase& c : kCases) {
    // This narrow copy serves only the failure message; the search gets the UTF-16 pattern.
    std::string pattern(c.pattern.begin(), c.pattern.end());
    EXPECT_EQ(execText(c.pattern, c.flags, c.text), c.shown) << pattern << " /" << c.flags;
  }
}

// These fail while compiling, so their texts are never searched. They cover unclosed or stray
// brackets, quantifiers with nothing to repeat (also after ^ and \b), reversed counts and ranges,
// a named group and a trailing backslash.
const JsCase kSyntaxErrors[] = {
    {u"(a"sv, "", u""sv, "SyntaxError"},   {u"a)"sv, "", u""sv, "SyntaxError"},
    {u"[a"sv, "", u""sv, "SyntaxError"},   {u"*a"sv, "", u""sv, "SyntaxError"},
    {u"a**"sv, "", u""sv, "SyntaxError"},  {u"a|*"sv, "", u""sv, "SyntaxError"},
    {u"{1}"sv, "", u""sv, "SyntaxError"},  {u"a{2,1}"sv, "", u""sv, "SyntaxError"},
    {u"[z-a]"sv, "", u""sv, "SyntaxError"}, {u"^*"sv, "", u""sv, "SyntaxError"},
    {u"\\b+"sv, "", u""sv, "SyntaxError"}, {u"(?<a>x)"sv, "", u""sv, "SyntaxError"},
    {u"a\\"sv, "", u""sv, "SyntaxError"},
};

TEST(JsRegexTable, MalformedPatternsAreSyntaxErrors) {
  for (const JsCase& c : kSyntaxErrors) {
    std::string pattern(c.pattern.begin(), c.pattern.end());
    EXPECT_EQ(execText(c.pattern, c.flags, c.text), c.shown) << pattern;
  }
}

// Where the two syntaxes read one pattern differently; the documented one keeps its
// results for the service definitions (tests/text/regex_test.cpp).
struct Contrast {
  // Ends at its NUL, because compileRegex takes no length; a pattern with an embedded NUL cannot
  // go in this table.
  const char16_t* pattern;
  const char16_t* text;
  const char* documented;   // first span as "begin end", or "none"
  const char* script;       // as exec shows it
};

// In the first row the documented dot takes the newline, so a.b spans 0 to 3, while the script dot
// refuses it. In the second, {,2} is a count of at most two, so the match starts at 1 and skips
// the first x, while scripts read the braces as literal text and find nothing.
const Contrast kContrasts[] = {
    {u"a.b", u"a\nb", "0 3", "null"},
    {u"x{,2}y", u"xxxy", "1 4", "null"},
    {u"\\x4", u"x4", "none", "0 x4"},
    {u"a^b", u"a^b", "none", "null"},
    {u"\\Nb", u"\nb", "0 2", "null"},
    {u"ab)cd", u"xab", "1 3", "SyntaxError"},
    {u".", u"\u3042", "none", "0 %u3042"},
};

std::string documentedSpan(const char16_t* pattern, const char16_t* text) {
  RegexPtr re(compileRegex(pattern));
  RegexSpan* spans = nullptr;
  // The search hands back an array through spans and returns its length, 0 for no match.
  int n = searchRegex(re.get(), text, &spans, false);
  std::string out = n ? std::to_string(spans[0].begin) + " " + std::to_string(spans[0].end) : "none";
  // Runs after the numbers are copied out, and also after a failed search, when spans is null.
  freeMatch(spans);
  return out;
}

TEST(JsRegexFlavours, DocumentedSyntaxKeepsItsMeaning) {
  for (const Contrast& c : kContrasts) {
    std::u16string pattern = c.pattern;
    EXPECT_EQ(documentedSpan(c.pattern, c.text), c.documented) << std::string(pattern.begin(), pattern.end());
    EXPECT_EQ(execText(c.pattern, "", c.text), c.script) << std::string(pattern.begin(), pattern.end());
  }
}

// Positions count from the beginning of the text, not from start: searching "abca" from 1 reports
// 3. A start equal to the length is valid, and there only an empty match can succeed.
TEST(JsRegexSearch, StartsAtTheGivenPositionAndMayMatchEmptyAtTheEnd) {
  EXPECT_EQ(execText(u"a", "", u"abca", 1), "3 a");
  EXPECT_EQ(execText(u"a", "", u"abca", 4), "null");
  EXPECT_EQ(execText(u"x*", "", u"ab", 2), "2 ");
  // The caret still means the beginning of the text, so starting at 1 does not make position 1 an
  // anchor. With m it also holds after a newline, which gives 2 in the next case.
  EXPECT_EQ(execText(u"^a", "", u"aa", 1), "null");
  EXPECT_EQ(execText(u"^a", "m", u"a\na", 1), "2 a");
  EXPECT_EQ(execText(u"", "", u"", 0), "0 ");
}

// Without the sv suffix these literals would be measured up to their first NUL and the tests would
// search shorter strings. The first pattern spells the NUL as an escape, the second holds the unit
// itself.
TEST(JsRegexSearch, TextsMayHoldNul) {
  EXPECT_EQ(execText(u"b\\0c"sv, "", u"a\0b\0c"sv), "2 b%00c");
  EXPECT_EQ(execText(u"a\0b"sv, "", u"xa\0b"sv), "1 a%00b");
}

TEST(JsRegexLimits, RunawayPatternsAbort) {
  // Forty a's with no b make the nested repeats try a number of splits that grows exponentially,
  // so the search can end in reasonable time only by giving up.
  std::u16string text(40, u'a');
  text += u'!';
  EXPECT_EQ(execText(u"(a+)+b", "", text), "Abort");
  // The bound must hold inside a lookahead as well.
  EXPECT_EQ(execText(u"(?=(a+)+b)", "", text), "Abort");
  // A required count of 1001 is refused at compile time as a limit, not as bad syntax. The next
  // case shows that a huge upper count is accepted when the lower one is small.
  EXPECT_EQ(execText(u"a{1001}", "", u"a"), "Limit");
  EXPECT_EQ(execText(u"a{2,99999}", "", u"aaa"), "0 aaa");
}

TEST(JsRegexApi, NullArguments) {
  RegexError error = RegexError::None;
  // A null pattern gives no expression even with length 0, unlike an empty pattern, which compiles
  // and matches.
  EXPECT_EQ(compileJsRegex(nullptr, 0, RegexFlags{}, &error), nullptr);
  RegexPtr re(compileJsRegex(u"a", 1, RegexFlags{}, &error));
  ASSERT_NE(re, nullptr);
  RegexSpan span{};
  // The length of 3 must not lead the search to read through the null text.
  EXPECT_EQ(searchJsRegex(re.get(), nullptr, 3, 0, &span), RegexOutcome::NoMatch);
  EXPECT_EQ(searchJsRegex(re.get(), u"a", 1, 0, nullptr), RegexOutcome::NoMatch);
  // An expression from compileRegex belongs to the other flavour, so the script search reports no
  // match although the text plainly holds the pattern.
  RegexPtr plain(compileRegex(u"a"));
  EXPECT_EQ(searchJsRegex(plain.get(), u"a", 1, 0, &span), RegexOutcome::NoMatch);
}

}  // namespace
