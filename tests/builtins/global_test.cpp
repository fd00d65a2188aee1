/*
 * Checks the functions of the object named Global: escape, typeof, parseInt, parseFloat and the
 * eval cases that run no code. Each test looks the object up in a fresh machine, calls one
 * function natively and compares the described result, so the kind of the result node is checked
 * along with its value.
 */
#include "tests/builtins/builtin_test_support.h"

namespace {

struct Global : ::testing::Test {
  BuiltinMachine vm;
  // Found in the machine's global object on each call, and not freed by the tests.
  JSNode* self() { return vm.global("Global"); }
};

TEST_F(Global, InstalledAsFixedObject) {
  ASSERT_TRUE(self());
  EXPECT_TRUE(self()->flags & JSF_FIXED);
  EXPECT_STREQ(toNarrowString(classNameOf(self()->kind)).c_str(), "Global");
}

TEST_F(Global, Escape) {
  struct Case { std::u16string in; const char* out; } cases[] = {
    {u"a b.c-d", "s:a%20b.c-d"},
    {u"\u00e9", "s:%E9"},
    {u"AZaz09_.", "s:AZaz09_."},
    {u"*@/+%-~", "s:*@/+%25-%7E"},
    {u"\u0100\u20ac", "s:%u0100%u20AC"},
    {u"", "s:"},
  };
  // Units up to FF become % and two digits, larger ones %u and four: é is %E9 and the euro sign
  // %u20AC.
  for (const Case& c : cases) EXPECT_EQ(callText(&vm, self(), "escape", {S(c.in)}), c.out);
  EXPECT_EQ(callText(&vm, self(), "escape"), "s:undefined");
  EXPECT_EQ(callText(&vm, self(), "escape", {I(5)}), "s:5");
  EXPECT_EQ(callText(&vm, self(), "escape", {S("a"), S("b")}), "s:a");
}

TEST_F(Global, Typeof) {
  struct Case { JSNode* arg; const char* out; } cases[] = {
    {newUndefined(), "s:undefined"},   {S("x"), "s:string"},
    {B(true), "s:boolean"},            {I(1), "s:number"},
    {newNaN(), "s:number"},            {newInfinity(1), "s:number"},
    {D(2.5), "s:number"},              {newDate(0), "s:object"},
    {newFunction(0, nullptr), "s:function"}, {newArray(), "s:object"},
  };
  // The call consumes the row's node, so a row can be used only once.
  for (const Case& c : cases) EXPECT_EQ(callText(&vm, self(), "typeof", {c.arg}), c.out);
  // No argument gives an empty text, while an undefined argument gives "undefined".
  EXPECT_EQ(callText(&vm, self(), "typeof"), "s:");
}

TEST_F(Global, ParseIntAndParseFloat) {
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S("12.7")}), "i:12");
  EXPECT_EQ(callText(&vm, self(), "parseInt", {D(12.7)}), "i:12");
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S(" -8px")}), "i:-8");
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S("TRUE")}), "NaN");
  // The 0x prefix selects base 16: 1 * 16 + 15 = 31.
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S("0x1f")}), "i:31");
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S("ff"), I(16)}), "i:255");
  EXPECT_EQ(callText(&vm, self(), "parseInt", {S("px")}), "NaN");
  EXPECT_EQ(callText(&vm, self(), "parseInt"), "NaN");
  EXPECT_EQ(callText(&vm, self(), "parseFloat", {S("0.1")}), "d:0.10000000000000001");
  // The exponent is read and the rest ignored; 2.5e1 is whole, so it comes back as an integer
  // node.
  EXPECT_EQ(callText(&vm, self(), "parseFloat", {S("2.5e1px")}), "i:25");
  EXPECT_EQ(callText(&vm, self(), "parseFloat", {I(3)}), "i:3");
  EXPECT_EQ(callText(&vm, self(), "parseFloat", {S("abc")}), "NaN");
  EXPECT_EQ(callText(&vm, self(), "parseFloat", {newUndefined()}), "NaN");
  EXPECT_EQ(callText(&vm, self(), "parseFloat"), "NaN");
}

TEST_F(Global, EvalWithoutStringIsFalse) {
  EXPECT_EQ(callText(&vm, self(), "eval"), "b:false");
  EXPECT_EQ(callText(&vm, self(), "eval", {I(1)}), "b:false");
}

}  // namespace
