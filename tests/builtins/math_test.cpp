/*
 * Checks the Math functions and constants through native calls and property reads on the machine's
 * Math object. Results are compared as described text, which separates integer nodes, doubles and
 * the special NaN and infinity nodes. Whole results usually come back as integers, and the tests
 * pin the cases that stay doubles, such as negative zero. The random test replays the C generator
 * from a fixed seed.
 */
#include <cstdlib>
#include "tests/builtins/builtin_test_support.h"

namespace {

struct Math : ::testing::Test {
  BuiltinMachine vm;
  JSNode* self() { return vm.global("Math"); }
  std::string call(const char* method, std::initializer_list<JSNode*> args = {}) {
    return callText(&vm, self(), method, args);
  }
};

TEST_F(Math, InstalledAsFixedMember) {
  ASSERT_TRUE(self());
  EXPECT_EQ(self()->kind, jsMathKind());
  EXPECT_TRUE(self()->flags & JSF_FIXED);
  // A constructor call gives a node of the same kind that the caller must free, unlike the
  // installed object.
  JSNode* made = callNative(&vm, nullptr, "Math");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->kind, jsMathKind());
  freeNode(made);
}

TEST_F(Math, OneArgumentFunctions) {
  // "d:-inf" for log(0) is a double holding infinity; an infinity node would read "-Inf". The call
  // consumes each row's argument.
  struct Case { const char* fn; JSNode* arg; const char* out; } cases[] = {
    {"floor", D(2.5), "i:2"},        {"floor", D(-2.5), "i:-3"},
    {"ceil", D(2.1), "i:3"},         {"abs", I(-3), "i:3"},
    {"abs", D(-0.5), "d:0.5"},       {"sqrt", I(2), "d:1.4142135623730951"},
    {"floor", S("2.5"), "i:2"},      {"exp", I(0), "i:1"},
    {"log", I(0), "d:-inf"},         {"floor", S("x"), "NaN"},
    {"cos", newUndefined(), "NaN"},  {"tan", newNaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.fn, {c.arg}), c.out) << c.fn;
  EXPECT_EQ(call("sin"), "NaN");
  // A NaN from the C library stays a double.
  JSNode* r = callNative(&vm, self(), "sqrt", {I(-1)});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, JSK_NUMBER);
  EXPECT_TRUE(std::isnan(nodeDouble(r)));
  freeNode(r);
}

TEST_F(Math, MaxAndMinArgumentRules) {
  // With nothing to compare, max gives the lowest value and min the highest, both as infinity
  // nodes.
  EXPECT_EQ(call("max"), "-Inf");
  EXPECT_EQ(call("min"), "+Inf");
  EXPECT_EQ(call("max", {S("text")}), "NaN");   // one argument is converted too
  EXPECT_EQ(call("min", {newUndefined()}), "NaN");
  EXPECT_EQ(call("max", {S("7")}), "i:7");
  EXPECT_EQ(call("max", {D(-0.0), I(0)}), "i:0");   // +0 is larger than -0
  // The two zeros compare equal, so the sign needs its own test. Negative zero must stay a double
  // because an integer cannot hold it.
  EXPECT_EQ(call("min", {I(0), D(-0.0)}), "d:-0");
  EXPECT_EQ(call("max", {I(-5), I(-3)}), "i:-3");
  EXPECT_EQ(call("max", {I(1), D(2.5), I(2)}), "d:2.5");
  EXPECT_EQ(call("min", {I(3), I(1), S("2")}), "i:1");
  EXPECT_EQ(call("max", {I(1), S("x")}), "NaN");
  EXPECT_EQ(call("min", {newNaN(), I(1)}), "NaN");
}

TEST_F(Math, RoundTakesHalvesUp) {
  // Halves go toward positive infinity, so -2.5 gives -2. The value 0.49999999999999994 is the
  // largest double below 0.5; adding 0.5 to it rounds to 1, so floor(x + 0.5) would fail here.
  // 3e10 does not fit 32 bits and stays a double.
  struct Case { double in; const char* out; } cases[] = {
    {2.5, "i:3"}, {2.4, "i:2"}, {-2.5, "i:-2"}, {-2.7, "i:-3"}, {-0.2, "d:-0"}, {-0.5, "d:-0"},
    {0.49999999999999994, "i:0"}, {3e10, "d:30000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(call("round", {D(c.in)}), c.out) << c.in;
  EXPECT_EQ(call("round", {S("x")}), "NaN");
}

TEST_F(Math, TwoArgumentFunctions) {
  EXPECT_EQ(call("pow", {I(2), I(10)}), "i:1024");
  EXPECT_EQ(call("pow", {I(2), D(0.5)}), "d:1.4142135623730951");
  EXPECT_EQ(call("pow", {I(2)}), "NaN");
  EXPECT_EQ(call("atan2", {I(0), I(1)}), "d:0");   // always a double
  EXPECT_EQ(call("atan2", {I(1), I(1)}), "d:0.78539816339744828");
  EXPECT_EQ(call("atan2", {I(1), S("x")}), "NaN");
}

TEST_F(Math, RandomTakesLowThenHighHalfFromTwoGeneratorCalls) {
  std::srand(7);
  uint32_t low = uint32_t(std::rand()) & 0xFFFF, high = uint32_t(std::rand()) & 0xFFFF;
  // The same seed again makes random draw the two numbers taken above. Each gives 16 bits, and
  // dividing by 2 to the 32nd keeps the result below 1.
  std::srand(7);
  JSNode* r = callNative(&vm, self(), "random");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, JSK_NUMBER);
  EXPECT_EQ(nodeDouble(r), double((high << 16) | low) / 4294967296.0);
  EXPECT_GE(nodeDouble(r), 0.0);
  EXPECT_LT(nodeDouble(r), 1.0);
  freeNode(r);
}

TEST_F(Math, ConstantsReadAsDoublesAndIgnoreWrites) {
  struct Case { const char* name; const char* out; } cases[] = {
    {"E", "d:2.7182818284590451"},  {"LN2", "d:0.69314718055994529"},
    {"LN10", "d:2.3025850929940459"}, {"LOG2E", "d:1.4426950408889634"},
    {"LOG10E", "d:0.43429448190325182"}, {"PI", "d:3.1415926535897931"},
    {"SQRT1_2", "d:0.70710678118654757"}, {"SQRT2", "d:1.4142135623730951"},
  };
  for (const Case& c : cases) {
    JSNode* v = nullptr;
    ASSERT_TRUE(getProperty(&vm, self(), hashOf(c.name), &v)) << c.name;
    EXPECT_EQ(describe(v), c.out);
    freeNode(v);
  }
  JSNode* three = I(3);
  // The write reports success but must change nothing, as the read below shows. The node is not
  // consumed, so the test frees it.
  EXPECT_TRUE(putProperty(&vm, self(), hashOf("PI"), three));
  freeNode(three);
  JSNode* v = nullptr;
  ASSERT_TRUE(getProperty(&vm, self(), hashOf("PI"), &v));
  EXPECT_EQ(describe(v), "d:3.1415926535897931");
  freeNode(v);
}

}  // namespace
