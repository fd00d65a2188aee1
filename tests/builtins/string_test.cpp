/*
 * Runs the script engine's built-in string methods against tables of receiver, method name,
 * arguments and expected result. For each row, callOn builds the receiver and an argument frame,
 * makes the call by name hash and turns the result into text such as "i:5" or "s:bc", which
 * runCases compares with the row. Constructor calls go through callText instead, and the length
 * property is read and written directly on a string node. Every test gets a machine of its own
 * from the fixture.
 */
#include <vector>
#include "tests/builtins/builtin_test_support.h"

namespace {

// The argument nodes are created while the table is built, and callOn links them into a frame that
// it then frees, so treat a row as good for one run.
struct Case {
  const char* self;
  const char* method;
  std::vector<JSNode*> args;
  const char* out;
};

// Returns "failed" when callMethod itself reports false, which keeps a refused call apart from a
// call that returns an empty string or -1.
std::string callOn(JSVirtualMachine* vm, const char* text, const char* method,
                   const std::vector<JSNode*>& args) {
  JSNode* self = S(text);
  JSNode* frame = newNode(JSK_SCOPE, nullptr, 0);
  for (JSNode* a : args) appendMember(frame, a);
  std::string out = "failed";
  // The frame carries the arguments in and the result out, so the result has to be turned into
  // text before the frame is freed.
  if (callMethod(vm, self, hashOf(method), frame)) out = describe(findByIndex(frame, kReturnRegister));
  freeNode(frame);
  freeNode(self);
  return out;
}

void runCases(JSVirtualMachine* vm, const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(callOn(vm, c.self, c.method, c.args), c.out)
        << c.self << "." << c.method << " with " << c.args.size() << " arguments";
}

struct String : ::testing::Test {
  BuiltinMachine vm;
};

TEST_F(String, StringKindIsTwo) {
  ASSERT_TRUE(classOfKind(JSK_STRING));
  EXPECT_STREQ(toNarrowString(classOfKind(JSK_STRING)->className).c_str(), "String");
}

// Character codes wrap to 16 bits: 65 + 65536 and -65471 (which is 65 - 65536) both give "A". A
// text argument is converted to a number first, so "7" becomes code 7, the "\a" in the result.
TEST_F(String, CharactersAndCodes) {
  runCases(&vm, {
    {"abc", "charAt", {I(1)}, "s:b"},        {"abc", "charAt", {I(5)}, "s:"},
    {"abc", "charAt", {I(-1)}, "s:"},        {"abc", "charAt", {}, "s:"},
    {"abc", "charCodeAt", {I(0)}, "i:97"},   {"abc", "charCodeAt", {I(5)}, "NaN"},
    {"abc", "charCodeAt", {S("x")}, "NaN"},  {"", "fromCharCode", {I(72), I(105), S("7")}, "s:Hi\a"},
    {"", "fromCharCode", {I(65 + 65536)}, "s:A"}, {"", "fromCharCode", {I(-65471)}, "s:A"},
    {"abc", "concat", {I(1), S("d")}, "s:abcd"},
    {"AbC1", "toLowerCase", {}, "s:abc1"},   {"aBc1", "toUpperCase", {}, "s:ABC1"},
    {"abc", "match", {S("b")}, "b"},         {"abc", "replace", {S("b"), S("x")}, "s:axc"},
    {"abc", "search", {S("b")}, "i:1"},
  });
}

// For lastIndexOf the second argument is the highest index at which a match may begin: "bc" with 4
// is found at 4, while "c" with 1 fails because its first match is at 2. Negative starts count as
// 0, and a start that is no number is treated as absent.
TEST_F(String, IndexOfAndLastIndexOf) {
  runCases(&vm, {
    {"abcabc", "indexOf", {S("c"), I(3)}, "i:5"},  {"abcabc", "indexOf", {S("c")}, "i:2"},
    {"abcabc", "indexOf", {S("c"), I(99)}, "i:-1"}, {"abcabc", "indexOf", {S("a"), I(-4)}, "i:0"},
    {"abcabc", "indexOf", {S("c"), S("x")}, "i:2"}, {"abcabc", "indexOf", {S("z")}, "i:-1"},
    {"abcabc", "indexOf", {S("")}, "i:0"},        {"", "indexOf", {S("a")}, "i:-1"},
    {"abcabc", "indexOf", {}, "i:-1"},             {"a1", "indexOf", {I(1)}, "i:1"},
    {"abcabc", "lastIndexOf", {S("bc"), I(4)}, "i:4"},
    {"abcabc", "lastIndexOf", {S("bc"), I(5)}, "i:4"},
    {"abcabc", "lastIndexOf", {S("bc")}, "i:4"},
    {"abcabc", "lastIndexOf", {S("bc"), S("x")}, "i:4"},
    {"abcabc", "lastIndexOf", {S("a"), I(-3)}, "i:0"},
    {"abcabc", "lastIndexOf", {S("c"), I(1)}, "i:-1"},
    {"abcabc", "lastIndexOf", {S("abcabcx")}, "i:-1"},
    {"abcabc", "lastIndexOf", {}, "i:-1"},
  });
}

// A function node as needle makes the call fail outright, unlike an absent needle, which gives -1.
TEST_F(String, NeedleWithoutTextFailsTheCall) {
  EXPECT_EQ(callOn(&vm, "abc", "indexOf", {newFunction(0, nullptr)}), "failed");
  EXPECT_EQ(callOn(&vm, "abc", "lastIndexOf", {newFunction(0, nullptr)}), "failed");
}

// Negative positions count from the end, so (0, -1) on six characters means 0 to 5. Bounds in the
// wrong order are not swapped: (-3, 2) becomes 3 to 2 and gives an empty string.
TEST_F(String, SliceHasAnExclusiveEnd) {
  runCases(&vm, {
    {"abcdef", "slice", {I(1), I(3)}, "s:bc"},   {"abcdef", "slice", {I(0), I(-1)}, "s:abcde"},
    {"abcdef", "slice", {}, "s:abcdef"},          {"abcdef", "slice", {I(2)}, "s:cdef"},
    {"abcdef", "slice", {I(4), I(2)}, "s:"},      {"abcdef", "slice", {I(-3), I(2)}, "s:"},
    {"abcdef", "slice", {I(3), I(99)}, "s:def"},  {"abcdef", "slice", {I(10)}, "s:"},
    {"abcdef", "slice", {S("x"), S("y")}, "s:"}, {"", "slice", {I(0)}, "s:"},
  });
}

// The second argument is a length, cut to what is left: (-1, 2) starts at 5 and finds one
// character. A third argument has no effect.
TEST_F(String, SubstrCountsFromStart) {
  runCases(&vm, {
    {"abcdef", "substr", {I(2), I(3)}, "s:cde"},  {"abcdef", "substr", {I(2)}, "s:cdef"},
    {"abcdef", "substr", {I(-1), I(2)}, "s:f"},  {"abcdef", "substr", {I(10), I(2)}, "s:"},
    {"abcdef", "substr", {I(2), I(10)}, "s:cdef"}, {"abcdef", "substr", {I(2), I(-1)}, "s:"},
    {"abcdef", "substr", {}, "s:abcdef"},         {"abcdef", "substr", {I(1), I(2), I(3)}, "s:bc"},
  });
}

// Bounds are clamped to the text and then put in order: (-5, 99) becomes 0 to 3, and (2, 1)
// becomes 1 to 2, giving "b".
TEST_F(String, SubstringSwapsBounds) {
  runCases(&vm, {
    {"abc", "substring", {I(0), I(3)}, "s:abc"},  {"abc", "substring", {I(2), I(1)}, "s:b"},
    {"abc", "substring", {I(1)}, "s:bc"},         {"abc", "substring", {I(-5), I(99)}, "s:abc"},
    {"abc", "substring", {I(1), I(1)}, "s:"},     {"abc", "substring", {S("x"), I(2)}, "s:ab"},
    {"abc", "substring", {}, "s:abc"},
  });
}

TEST_F(String, ConstructorAndLength) {
  EXPECT_EQ(callText(&vm, nullptr, "String", {I(12)}), "s:12");
  EXPECT_EQ(callText(&vm, nullptr, "String", {D(2.5)}), "s:2.5");
  EXPECT_EQ(callText(&vm, nullptr, "String"), "s:");
  EXPECT_EQ(callText(&vm, nullptr, "String", {newFunction(0, nullptr)}), "s:");
  JSNode* s = S("abc");
  JSNode* v = nullptr;
  ASSERT_TRUE(getProperty(&vm, s, hashOf("length"), &v));
  EXPECT_EQ(describe(v), "i:3");
  // Writing back the 3 just read is accepted and leaves the text alone. The test still owns v
  // afterwards and frees it below.
  EXPECT_TRUE(putProperty(&vm, s, hashOf("length"), v));
  EXPECT_EQ(describe(s), "s:abc");
  freeNode(v);
  freeNode(s);
}

}  // namespace
