/*
 * Checks how script values turn into text, numbers, 32-bit integers and truth values. Most tests
 * walk a table: they build a node, convert it, compare the result and free the node, since nodes
 * made here belong to no machine. The integer conversions differ on purpose and are tested apart:
 * toInteger reports failure and clamps to the 32-bit range, whereas toInt32 gives a result for
 * each input and wraps.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

// Has no members; it is here to supply a node kind whose text is "[object TWidget]".
class TestWidget : public JSObject {
 public:
  TestWidget() : JSObject(nullptr, 0, u"TWidget") {}
};
TestWidget gWidget;

JSNode* str(const char16_t* s) { return newString(s); }

struct TextCase {
  // A function instead of a node, so that each node is made only when its row is reached.
  JSNode* (*make)();
  const char* text;   // null: no text
};

TEST(Convert, ToText) {
  // The number rows mark where the notation changes: 0.000001 is written out but 1e-7 is not, and
  // a value near 1.2e20 has all its digits while 1e21 gets an exponent.
  const TextCase cases[] = {
      {[] { return newUndefined(); }, "undefined"},
      {[] { return newInteger(-42); }, "-42"},
      {[] { return str(u"abc"); }, "abc"},
      {[] { return newText(u"Object"); }, "Object"},
      {[] { return newNaN(); }, "NaN"},
      {[] { return newInfinity(-1); }, "-Infinity"},
      {[] { return newInfinity(1); }, "Infinity"},
      {[] { return newBoolean(1); }, "true"},
      {[] { return newBoolean(0); }, "false"},
      {[] { return newNumber(2.5); }, "2.5"},
      {[] { return newNumber(0.5); }, "0.5"},
      {[] { return newNumber(0.1); }, "0.1"},
      {[] { return newNumber(1e21); }, "1e+21"},
      {[] { return newNumber(1e-7); }, "1e-7"},
      {[] { return newNumber(0.000001); }, "0.000001"},
      {[] { return newNumber(123456789012345680000.0); }, "123456789012345680000"},
      {[] { return newNumber(-1.5e300); }, "-1.5e+300"},
      {[] { return newNumber(1.0 / 3); }, "0.3333333333333333"},
      {[] { return newNumber(4294967295.0); }, "4294967295"},
      {[] { return newNode(gWidget.kind, nullptr, 0); }, "[object TWidget]"},
      {[] { return newFunction(0, nullptr); }, nullptr},
      {[] { return newReference(0); }, nullptr},
      {[] { return newNode(JSK_SCOPE, nullptr, 0); }, nullptr},
  };
  for (const TextCase& c : cases) {
    JSNode* n = c.make();
    WStringPtr text(toText(n));
    // A null result means the kind has no text at all, which differs from the text "undefined".
    if (c.text) {
      ASSERT_TRUE(text) << c.text;
      EXPECT_EQ(toNarrowString(text.get()), c.text);
    } else {
      EXPECT_FALSE(text);
    }
    freeNode(n);
  }
}

struct NumberCase {
  const char16_t* text;
  bool ok;
  double number;
  bool intOk;
  int32_t integer;
};

TEST(Convert, StringsReadAsJavaScriptNumbers) {
  // The whole string must be a number, so "12abc" fails, while empty or blank text counts as 0.
  // Integers drop the fraction (3.14 gives 3) and clamp: the 32-digit number gives INT32_MAX.
  const NumberCase cases[] = {
      {u"12abc", false, 0, false, 0},
      {u"  7 \n", true, 7, true, 7},
      {u"3.14", true, 3.14, true, 3},
      {u"-2.5e1", true, -25, true, -25},
      {u".5", true, 0.5, true, 0},
      {u"5.", true, 5, true, 5},
      {u"TRUE", false, 0, false, 0},
      {u"", true, 0, true, 0},
      {u"   ", true, 0, true, 0},
      {u"abc", false, 0, false, 0},
      {u"-Infinity", true, -INFINITY, true, INT32_MIN},
      {u"0x10", true, 16, true, 16},
      {u"0x", false, 0, false, 0},
      {u"1e", false, 0, false, 0},
      {u"12345678901234567890123456789012", true, 12345678901234567890123456789012.0, true, INT32_MAX},
  };
  for (const NumberCase& c : cases) {
    JSNode* n = str(c.text);
    // No row expects -1, so a conversion that reports success without writing its result is
    // noticed.
    double d = -1;
    int32_t i = -1;
    EXPECT_EQ(toNumber(n, &d), c.ok) << toNarrowString(c.text);
    if (c.ok) {
      EXPECT_EQ(d, c.number) << toNarrowString(c.text);
    }
    EXPECT_EQ(toInteger(n, &i), c.intOk) << toNarrowString(c.text);
    if (c.intOk) {
      EXPECT_EQ(i, c.integer) << toNarrowString(c.text);
    }
    freeNode(n);
  }
}

TEST(Convert, ToInt32WrapsModulo2To32) {
  // Results are taken modulo 2^32 and read as signed: 4294967297 leaves 1, 2147483648 becomes
  // INT32_MIN, and -2147483649 plus 2^32 is INT32_MAX. NaN and infinity give 0.
  struct { double in; int32_t out; } cases[] = {
      {0xEFCDAB89, int32_t(0xEFCDAB89u)}, {4294967296.0, 0}, {4294967297.0, 1},
      {-1.5, -1}, {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MAX},
      {NAN, 0}, {INFINITY, 0}, {1e20, int32_t(1661992960)},
  };
  for (const auto& c : cases) {
    JSNode* n = newNumber(c.in);
    EXPECT_EQ(toInt32(n), c.out) << c.in;
    freeNode(n);
  }
  JSNode* u = newUndefined();
  EXPECT_EQ(toInt32(u), 0);
  EXPECT_EQ(toUint32(u), 0u);
  freeNode(u);
  JSNode* m = newInteger(-1);
  EXPECT_EQ(toUint32(m), 4294967295u);
  freeNode(m);
}

TEST(Convert, ParsePrefixes) {
  JSNode* a = str(u" -8px");
  EXPECT_EQ(parseIntPrefix(a, 0), -8);
  EXPECT_EQ(parseFloatPrefix(a), -8);
  freeNode(a);
  JSNode* b = str(u"0x1Fz");
  // The integer parse takes the 0x prefix and reads 1F as 31; the float parse stops at the x and
  // keeps the 0.
  EXPECT_EQ(parseIntPrefix(b, 0), 31);
  EXPECT_EQ(parseFloatPrefix(b), 0);
  freeNode(b);
  JSNode* c = str(u"2.5e3x");
  EXPECT_EQ(parseFloatPrefix(c), 2500);
  // The integer parse stops at the point, whereas the float parse above also used the exponent.
  EXPECT_EQ(parseIntPrefix(c, 0), 2);
  freeNode(c);
  JSNode* d = str(u"px");
  EXPECT_TRUE(std::isnan(parseIntPrefix(d, 0)));
  EXPECT_TRUE(std::isnan(parseFloatPrefix(d)));
  freeNode(d);
}

TEST(Convert, NumbersAndOtherKinds) {
  double d;
  int32_t i;
  JSNode* n = newNumber(-2.9);
  EXPECT_TRUE(toInteger(n, &i));
  EXPECT_EQ(i, -2);
  freeNode(n);
  n = newBoolean(1);
  EXPECT_TRUE(toNumber(n, &d));
  EXPECT_EQ(d, 1);
  freeNode(n);
  // Not-a-number must be refused whether it comes from newNaN or from a number node.
  for (JSNode* m : {newUndefined(), newNaN(), newNumber(NAN)}) {
    EXPECT_FALSE(toNumber(m, &d));
    EXPECT_FALSE(toInteger(m, &i));
    freeNode(m);
  }
  n = newInfinity(-1);
  EXPECT_TRUE(toNumber(n, &d));
  EXPECT_EQ(d, -INFINITY);
  freeNode(n);
  n = newText(u"5");
  EXPECT_TRUE(toNumber(n, &d));
  EXPECT_EQ(d, 5);
  freeNode(n);
}

TEST(Convert, TruthValue) {
  // A string is false only when empty, so "0" is true. A text node is true even when empty, unlike
  // a string.
  struct Case {
    JSNode* node;
    bool truth;
  } cases[] = {
      {newUndefined(), false}, {newNaN(), false},        {newInteger(0), false},
      {newInteger(3), true},   {newBoolean(0), false},   {str(u""), false},
      {str(u"0"), true},       {newNumber(0.0), false},  {newNumber(0.1), true},
      {newInfinity(-1), true}, {newText(u""), true},   {newNumber(NAN), false},
  };
  for (Case& c : cases) {
    EXPECT_EQ(truthValue(c.node), c.truth) << int(c.node->kind);
    freeNode(c.node);
  }
  EXPECT_FALSE(truthValue(nullptr));
}

}  // namespace
