// The compiler's front end: what it accepts, and where and how it refuses.
#include <gtest/gtest.h>

#include <string>
#include "sxc/lexer.h"
#include "tests/sxc/compile_helpers.h"

namespace {

// Compiles JavaScript sources and checks whether they are taken or refused, without running the
// result. Sources in one table must compile; those in the other must fail with a given line and a
// given piece of message. Both go through compileJs, which fills an image and a diagnostic, and a
// fresh pair is made for each compilation. Separate tests call the lexer directly for regular
// expression literals, pass UTF-16 text with a byte order mark, and set very deep nesting against
// a long flat expression.
struct Accepted { const char* name; const char* source; };
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Accepted. Failures then show the name instead of raw bytes.
void PrintTo(const Accepted& v, std::ostream* os) { *os << v.name; }


// Only acceptance is checked, not meaning. In "return\n5" the line end closes the return, whereas
// "e = f\n/ g / i" goes on as a division, because a semicolon is inserted only where the next
// token cannot continue the statement. 09 is decimal, as 9 is no octal digit.
const Accepted kAccepted[] = {
  {"html comment lines", "<!--\nx = 1;\n//-->\n"},
  {"html comment close alone", "<!--\nx = 1;\n-->\n"},
  {"semicolon insertion", "x = 1\ny = 2\nfunction f() { return 3 }\n"},
  {"return on its own line", "function f() { return\n5; }"},
  {"regex literal", "var r = /a[/]b\\/c/gi; s = x.replace(/ /g, '+');"},
  {"division is not a regex", "a = b / c / d; e = (f) / 2; g = h[1] / 3;"},
  {"division after every operand end", "a = 1 / 2 / 'x' / b++ / this / c.d / function () {} / 3;\n"
                                       "e = f\n/ g / i;"},
  {"regex after every operator and keyword", "if (/a/.test(b)) return /c/g; x = [/d/, {k: /e/}];"
                                             " y = !/f/ || typeof /g/ && (/h/); z = x ? /i/ : /j/m;"},
  {"string escapes", "s = '\\n\\t\\x41\\u3042\\101\\'\\\"\\\\';"},
  {"line continuation", "s = 'ab\\\ncd';"},
  {"hex and octal", "x = 0xFF + 017 + 09 + .5 + 1e-3 + 2E+2;"},
  {"every statement", "var a, b = 1; if (a) b; else a; for (;;) break; while (0) {} do ; while (0)\n"
                      "switch (a) { case 1: default: } l: { break l; } with (a) b; "
                      "try { } catch (e) { } finally { } function f() { return; } ;"},
  {"object and array literals", "o = { a: 1, 'b c': [1, , 3], 2: {}, if: 4, }; e = [];"},
  {"function expressions", "o.f = function (a, b) { return a + b; }; (function () {})();"},
  {"nested functions with their own names",
   "function outer(a) { var x = 1; function inner(x) { var a = 2; return a + x + g; } return inner(x); }"},
  {"new forms", "d = new Date; a = new Array(1, 2, 3); o = new Object(); p = new window.Image();"},
  {"dollar names", "var $ = 1, $r = 2, $rx = 3, _$r1 = 4;"},
  {"keywords as member names", "x.default = x.new + x['case'];"},
  {"top-level return", "return check(this);"},
  {"all operators", "x = a ? b : c || d && e | f ^ g & h == i != j === k !== l < m > n <= o >= p "
                    "<< q >> r >>> s + t - u * v / w % y; x += 1; x -= 1; x *= 2; x /= 2; x %= 2;"
                    "x <<= 1; x >>= 1; x >>>= 1; x &= 1; x |= 1; x ^= 1; ++x; --x; x++; x--;"
                    "x = -x + +x + ~x + !x; x = typeof x; x = void 0; x = delete x.y; x = (1, 2);"},
};

class AcceptTest : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptTest, Compiles) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  EXPECT_TRUE(compileJs(GetParam().source, &image, &diag)) << diag.line << ":" << diag.column << ": " << diag.message;
}

INSTANTIATE_TEST_SUITE_P(Sxc, AcceptTest, testing::ValuesIn(kAccepted),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores here, so
                           // "top-level return" becomes top_level_return; names must still differ
                           // afterwards. The cast matters because isalnum is undefined for
                           // negative char values.
                           for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The parser rescans a "/" where an operand starts; the literal keeps its flags.
TEST(SxcLexer, RegexLiteralKeepsSourceAndFlags) {
  // The slash inside the brackets and the escaped one belong to the pattern. The trailing .x shows
  // whether scanning resumes right after the flags.
  std::u16string text = u"/a[/]b\\/c/gi.x";
  sxc::Diagnostic diag;
  sxc::Lexer lexer(text.data(), text.size(), &diag);
  sxc::Token tok;
  ASSERT_TRUE(lexer.next(&tok));
  // On its own the lexer reports a plain slash; the caller must ask for the rescan before reading
  // on.
  ASSERT_EQ(tok.kind, sxc::Tok::Slash);
  ASSERT_TRUE(lexer.rescanRegex(&tok));
  EXPECT_EQ(tok.text, u"a[/]b\\/c");
  EXPECT_EQ(tok.flags, u"gi");
  ASSERT_TRUE(lexer.next(&tok));
  EXPECT_EQ(tok.kind, sxc::Tok::Dot);
  // The same token object is reused, so flags left from the literal would show up here.
  EXPECT_TRUE(tok.flags.empty());
}

TEST(SxcParser, ByteOrderMark) {
  std::u16string text = u"\uFEFFx = 1;";
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  EXPECT_TRUE(sxc::compileSource(text.data(), text.size(), &image, &diag));
}

struct Rejected {
  const char* source;
  int line;
  const char* message;   // a part of the diagnostic
};
void PrintTo(const Rejected& v, std::ostream* os) { *os << v.source; }


const Rejected kRejected[] = {
  {"var = 5;", 1, "expected variable name"},
  {"x = ;", 1, "expected expression"},
  {"\n\nif (x { }", 3, "expected ')'"},
  {"a b", 1, "expected ';'"},
  {"x = 1;\nfor (k + 1 in o) {}", 2, "one variable or member before 'in'"},
  {"x = 1;\nfor (var a, b in o) {}", 2, "one variable or member before 'in'"},
  {"s = \"abc\n", 1, "unterminated string"},
  {"x = 1;\n/* never closed", 2, "unterminated comment"},
  {"x = 1 +\n\n", 3, "expected expression"},
  {"break;", 1, "break outside"},
  {"while (1) { continue nowhere; }", 1, "undefined label"},
  {"l: { continue l; }", 1, "not on a loop"},
  {"function () {}", 1, "expected function name"},
  {"x = {a 1};", 1, "expected ':'"},
  {"1 = 2;", 1, "left side of an assignment"},
  {"f()++;", 1, "++ and --"},
  {"x = 08z;", 1, "after number"},
  {"x = 0x;", 1, "hexadecimal"},
  {"x = /abc\n/;", 1, "unterminated regular expression"},
  {"x = 1;\ny = 2;\nz = @;", 3, "unexpected character"},
  {"x = 1;\r\ny = 2;\r\nz = (3;", 3, "expected ')'"},
  {"x = 1;\ry = (3;", 2, "expected ')'"},
  {"switch (x) { default: default: }", 1, "more than one default"},
  {"try { }", 1, "expected 'catch' or 'finally'"},
  {"x = [1, 2;", 1, "expected ',' or ']'"},
  {"f(1 2);", 1, "expected ',' or ')'"},
  {"function f( { }", 1, "parameter name"},
  {"{", 1, "expected '}'"},
  {"var $r1 = 2;", 1, "reserved for the machine's registers"},
};

class RejectTest : public testing::TestWithParam<Rejected> {};

TEST_P(RejectTest, NamesLineAndReason) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  // Stops here if the source compiles, since the checks below need a filled diagnostic.
  ASSERT_FALSE(compileJs(GetParam().source, &image, &diag));
  EXPECT_EQ(GetParam().line, diag.line) << diag.message;
  EXPECT_NE(std::string::npos, diag.message.find(GetParam().message)) << diag.message;
  EXPECT_GT(diag.column, 0);
}

// No name function is given, so the tests are numbered by row and inserting a row renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Sxc, RejectTest, testing::ValuesIn(kRejected));

// Outside text must not drive the recursion without bound.
TEST(SxcParser, DeepNestingIsAnError) {
  // Different constructs that can nest, so that a depth limit missing from one of them shows up.
  // The unary operators have nothing to close.
  const struct { std::string open, close; } kinds[] = {
    {"(", ")"}, {"[", "]"}, {"{a:", "}"}, {"!", ""}, {"-", ""}, {"function(){return ", "}"},
  };
  for (const auto& k : kinds) {
    std::string js = "x = ";
    for (int i = 0; i < 20000; i++) js += k.open;
    js += "1";
    for (int i = 0; i < 20000; i++) js += k.close;
    std::vector<uint8_t> image;
    sxc::Diagnostic diag;
    EXPECT_FALSE(compileJs(js, &image, &diag)) << k.open;
    EXPECT_NE(std::string::npos, diag.message.find("nested too deeply")) << diag.message;
  }
  // Nests statements instead of expressions. Only the refusal is checked, not its message.
  std::string blocks;
  for (int i = 0; i < 20000; i++) blocks += "if (x) ";
  blocks += "y = 1;";
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  EXPECT_FALSE(compileJs(blocks, &image, &diag));
}

TEST(SxcParser, LongFlatChainsCompile) {
  std::string js = "s = 'a'";
  // Makes 901 strings joined by 900 plus signs. Nothing is nested in the source, so the depth
  // limit must not refuse it.
  for (int i = 0; i < 900; i++) js += " + 'b'";
  js += ";";
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  EXPECT_TRUE(compileJs(js, &image, &diag)) << diag.message;
}

}  // namespace
