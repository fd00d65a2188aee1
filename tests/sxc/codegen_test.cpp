// Generated code, checked through the listing: the mapping rules the machine needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include "common/crc32.h"
#include "mq/script/js_image.h"
#include "sxc/image_writer.h"
#include "tests/sxc/compile_helpers.h"

namespace {

using Lines = std::vector<std::string>;

// True when want appears in lines as a contiguous run.
bool contains(const Lines& lines, const Lines& want) {
  // std::search gives the start of the first match, or the end iterator if there is none. An empty
  // want matches any listing that isn't empty, so an expectation needs at least one line.
  return std::search(lines.begin(), lines.end(), want.begin(), want.end()) != lines.end();
}
// The whole line must be equal, operands and jump target included; a prefix is not enough.
bool has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// Used as the failure message, so a mismatch shows the full listing.
std::string dump(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

struct Shape {
  const char* name;
  const char* source;
  Lines expected;   // must appear in this order, contiguously
};
// googletest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Shape& v, std::ostream* os) { *os << v.name; }


// Two-operand instructions overwrite their first operand, so a is copied to $r1 before ADD and
// stays unchanged. For a < b the copy is of b, and GT $r1, a then asks b > a. In "logical not
// jumps", a true a falls through to SETBOOL $r1, 0, and a false one jumps over it and keeps the 1.
// Jump targets such as @32 are code offsets, so a change in the length of earlier instructions
// alters those rows too.
const Shape kShapes[] = {
  {"less than swaps", "x = a < b;", {"MOVE $r1, b", "GT $r1, a", "MOVE x, $r1"}},
  {"less or equal swaps", "x = a <= b;", {"MOVE $r1, b", "GE $r1, a"}},
  {"not equal inverts", "x = a != b;", {"MOVE $r1, a", "EQ $r1, b", "NOT $r1"}},
  {"binary copies first", "x = a + b;", {"MOVE $r1, a", "ADD $r1, b", "MOVE x, $r1"}},
  {"logical not jumps", "x = !a;", {"SETBOOL $r1, 1", "JFALSE a, @32", "SETBOOL $r1, 0"}},
  {"and keeps value", "x = a && b;", {"MOVE $r1, a", "JFALSE $r1, @32", "MOVE $r1, b"}},
  {"member read", "x = o.p;", {"MOVE $r1, o", "GETMEMBER $r1, p", "MOVE x, $r1"}},
  {"element read", "x = o[k];", {"MOVE $r1, o", "GETELEM $r1, k", "MOVE x, $r1"}},
  {"closure in a function", "function f() { return function () {}; }", {"CLOSURE $r1, @fn1"}},
  {"unsigned shift", "x = a >>> 1;", {"MOVE $r1, a", "SETINT $r2, 1", "USHR $r1, $r2"}},
  {"strict equality", "x = a === b;", {"MOVE $r1, a", "STRICTEQ $r1, b"}},
  // The links before the stored one are read (found on prototypes, never made).
  {"member store", "o.p.q = 1;", {"MOVE $r1, o", "GETMEMBER $r1, p", "REF $r2, $r1",
                                  "MEMBER $r2, q", "SETINT $r3, 1", "STORE $r2, $r3"}},
  {"call order", "f(a, g(b));", {"MOVE $r1, a", "FRAME", "ARG b", "CALL 0, \"g\"", "MOVE $r2, r#0",
                                 "FRAME", "ARG $r1", "ARG $r2", "CALL 0, \"f\""}},
  {"method on a name", "o.m(1);", {"SETINT $r1, 1", "FRAME", "ARG $r1", "CALL o, \"m\""}},
  {"method on a chain reads its object", "a.b.m();", {"MOVE $r1, a", "GETMEMBER $r1, b", "FRAME", "CALL $r1, \"m\""}},
  {"undefined value", "x = undefined;", {"SETINT $r1, 0", "MEMBER $r1, @undef", "MOVE x, $r1"}},
  {"typeof of a name", "x = typeof y;", {"REF $r1, y", "FRAME", "ARG $r1", "CALL 0, \"typeof\""}},
  {"return value", "function f() { return 1; }", {"SETINT $r1, 1", "MOVE r#0, $r1", "RET"}},
  {"object literal is an Object", "o = {a: 1};", {"FRAME", "CALL 0, \"Object\"", "MOVE $r1, r#0",
                                                 "SETINT $r2, 1", "REF $r3, $r1", "MEMBER $r3, a",
                                                 "STORE $r3, $r2"}},
  {"new Object constructs an Object", "o = new Object();", {"FRAME", "NEW 0, \"Object\""}},
  {"new of a name", "o = new F();", {"FRAME", "NEW 0, \"F\""}},
  {"new of a parenthesised name", "o = new (g)();", {"FRAME", "NEW 0, \"g\""}},
  {"new of an expression", "o = new (h || g)();", {"MOVE @call, $r1", "FRAME", "NEW 0, \"@call\""}},
  {"function expression by name", "o.f = function () {};", {"REF $r1, o", "MEMBER $r1, f",
                                                            "STORE $r1, @fn1"}},
  {"increment in place", "i++;", {"INC i"}},
  {"compound in place", "s += 'x';", {"SETSTR $r1, \"x\"", "ADD s, $r1"}},
  {"with and endwith", "with (d) x = 1;", {"WITH d", "SETINT $r1, 1", "REF $r2, x",
                                           "STORE $r2, $r1", "ENDWITH"}},
};

class ShapeTest : public testing::TestWithParam<Shape> {};

TEST_P(ShapeTest, Listing) {
  // If the source doesn't compile, the listing is a single line with the compile error, so the
  // check fails and the dump shows the reason.
  Lines lines = listing(GetParam().source);
  EXPECT_TRUE(contains(lines, GetParam().expected)) << dump(lines);
}

INSTANTIATE_TEST_SUITE_P(Sxc, ShapeTest, testing::ValuesIn(kShapes),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // googletest accepts only letters, digits and underscores here, so
                           // "less than swaps" becomes less_than_swaps. The cast matters because
                           // isalnum is undefined for negative char values.
                           for (char& c : n) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(SxcCodegen, FunctionEntryNamesParametersHoistsAndNamesNestedFunctions) {
  Lines lines = listing("function f(a, b) { var t = 1; function g() {} return g; }");
  // rfind with position 0 tests for a prefix, which leaves the code offset after the @ open.
  EXPECT_EQ(0u, lines[0].rfind("function f @", 0)) << dump(lines);
  EXPECT_EQ(0u, lines[1].rfind("function @fn1 @", 0)) << dump(lines);
  // The run is contiguous, so t is set to undefined and g gets its closure before any statement of
  // the body, such as t = 1, can run.
  EXPECT_TRUE(contains(lines, {"SETINT $r1, 0", "MEMBER $r1, @undef", "PARAM a", "PARAM b",
                               "PARAM t", "MOVE t, $r1", "CLOSURE $r2, @fn1", "PARAM g",
                               "MOVE g, $r2"}))
      << dump(lines);
}

TEST(SxcCodegen, TopLevelComesFirstAndEndsWithRet) {
  Lines lines = listing("function f() {}\nx = 1;");
  ASSERT_GE(lines.size(), 4u);
  // The function line comes first in the listing, but its offset of 24 shows that f's code lies
  // behind the top level's.
  EXPECT_EQ("function f @24", lines[0]);
  EXPECT_EQ("LINE 2", lines[1]);
  EXPECT_EQ("RET", lines[4]);   // top level: LINE, SETINT, MOVE, RET
}

TEST(SxcCodegen, LineInstructionsFollowTheSource) {
  Lines lines = listing("x = 1;\n\ny = 2;\nz = 3; w = 4;");
  EXPECT_TRUE(has(lines, "LINE 1"));
  EXPECT_TRUE(has(lines, "LINE 3"));
  EXPECT_TRUE(has(lines, "LINE 4"));
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "LINE 4"));
}

TEST(SxcCodegen, UninitialisedTopLevelVarIsCreatedOnlyWhenUnset) {
  Lines lines = listing("var a; var b = 2;");
  EXPECT_TRUE(contains(lines, {"SETINT $r1, 0", "MEMBER $r1, @undef", "JTRUE a, @36",
                               "MOVE a, $r1"})) << dump(lines);
  EXPECT_FALSE(has(lines, "JTRUE b, @36"));
}

TEST(SxcCodegen, TopLevelWithCallsDropsTheLastCallResult) {
  Lines lines = listing("f();");
  // r#0 holds the result of the last call. The run ends in RET, so the reset is the last thing
  // done before returning.
  EXPECT_TRUE(contains(lines, {"SETINT $r1, 0", "MEMBER $r1, @undef", "MOVE r#0, $r1", "RET"}))
      << dump(lines);
  // Without a call there is no result to drop, so no reset is emitted.
  EXPECT_FALSE(has(listing("x = 1;"), "MOVE r#0, $r1"));
}

TEST(SxcCodegen, BreakOutOfWithLeavesIt) {
  Lines lines = listing("while (1) { with (o) { break; } }");
  EXPECT_TRUE(contains(lines, {"WITH o", "ENDWITH"})) << dump(lines);
  // The break jumps past the ENDWITH that closes the body normally, so its own path needs a second
  // one.
  EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "ENDWITH"));
}

TEST(SxcCodegen, ImageLayout) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  ASSERT_TRUE(compileJs("function f(a) { return a + 'x'; }\nvar y = f('a') + f('b');", &image, &diag));
  // The header words are read directly below, so a shorter image has to stop the test here.
  ASSERT_GE(image.size(), kImageHeaderSize);
  EXPECT_EQ(0, std::memcmp(image.data(), "JeTs", 4));
  uint32_t code = readWord(&image[8]), pool = readWord(&image[12]);
  uint32_t names = readWord(&image[16]), functions = readWord(&image[20]);
  // The four sizes follow the order of the sections in the image, and together with the header
  // they must account for every byte.
  EXPECT_EQ(image.size(), kImageHeaderSize + code + pool + names + functions);
  EXPECT_EQ(8u, functions);
  EXPECT_EQ(0u, names % 8);
  // Every name entry's hash is nameHash of its pool text; no text appears twice.
  const uint8_t* poolStart = &image[kImageHeaderSize + code];
  const uint8_t* table = poolStart + pool;
  std::vector<std::u16string> seen;
  for (uint32_t i = 0; i < names / 8; i++) {
    // A name entry is 8 bytes: the offset of its text in the pool, then the hash of that text.
    uint32_t offset = readWord(table + 8 * i), hash = readWord(table + 8 * i + 4);
    ASSERT_LT(offset, pool);
    std::u16string text;
    // Units are stored low byte first and two zero bytes end the text, so "x" is 78 00 00 00. Both
    // bytes are tested together because one zero byte is normal within a unit.
    for (uint32_t at = offset; poolStart[at] | poolStart[at + 1]; at += 2)
      text.push_back(char16_t(poolStart[at] | poolStart[at + 1] << 8));
    EXPECT_EQ(nameHash(reinterpret_cast<const WChar*>(text.c_str())), hash);
    EXPECT_EQ(seen.end(), std::find(seen.begin(), seen.end(), text));
    seen.push_back(text);
  }
  std::string text;
  EXPECT_TRUE(sxc::disassemble(image, &text)) << text;
}

TEST(SxcCodegen, PoolAndNamesAreDeduplicated) {
  sxc::ImageBuilder b;
  EXPECT_EQ(b.pool(u"abc"), b.pool(u"abc"));
  EXPECT_NE(b.pool(u"abc"), b.pool(u"abd"));
  uint32_t x = b.name(u"x");
  EXPECT_EQ(x, b.name(u"x"));
  EXPECT_EQ(x + 1, b.name(u"y"));
  // Name indexes start at 1 and a repeated name uses up none, so x stays 1 and y gets 2.
  EXPECT_EQ(1u, x);
}

TEST(SxcCodegen, DisassemblerRejectsMalformedImages) {
  std::vector<uint8_t> image;
  sxc::Diagnostic diag;
  ASSERT_TRUE(compileJs("x = 1;", &image, &diag));
  std::string text;
  // With one byte missing, the sizes in the header add up to more than the image holds.
  std::vector<uint8_t> cut(image.begin(), image.end() - 1);
  EXPECT_FALSE(sxc::disassemble(cut, &text));
  std::vector<uint8_t> bad = image;
  // The code follows the header directly, so this byte is the opcode of the first instruction.
  bad[kImageHeaderSize] = 12;   // no such opcode
  EXPECT_FALSE(sxc::disassemble(bad, &text));
}

}  // namespace
