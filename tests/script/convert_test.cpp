#include <gtest/gtest.h>
#include <cmath>
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

class TestWidget : public JSObject {
 public:
  TestWidget() : JSObject(nullptr, 0, u"TWidget") {}
};
TestWidget gWidget;

JSNode* str(const char16_t* s) { return newString(s); }

struct TextCase {
  JSNode* (*make)();
  const char* text;   // null: no text
};

TEST(Convert, ToText) {
  const TextCase cases[] = {
      {[] { return newUndefined(); }, "undefined"},
      {[] { return newInteger(-42); }, "-42"},
      {[] { return str(u"abc"); }, "abc"},
      {[] { return newText(u"Object"); }, "Object"},
      {[] { return newNaN(); }, "NaN"},
      {[] { return newInfinity(-1); }, "Infinity"},
      {[] { return newBoolean(1); }, "true"},
      {[] { return newBoolean(0); }, "false"},
      {[] { return newNumber(2.5); }, "2.500000"},
      {[] { return newNumber(0.5); }, "0.500000"},
      {[] { return newNode(gWidget.kind, nullptr, 0); }, "[TWidget]"},
      {[] { return newFunction(0, nullptr); }, nullptr},
      {[] { return newReference(0); }, nullptr},
      {[] { return newNode(JSK_SCOPE, nullptr, 0); }, nullptr},
  };
  for (const TextCase& c : cases) {
    JSNode* n = c.make();
    WStringPtr text(toText(n));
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

TEST(Convert, StringsScanLikeTheCLibrary) {
  const NumberCase cases[] = {
      {u"12abc", true, 12, true, 12},
      {u"  7", true, 7, true, 7},
      {u"3.14", true, double(3.14f), true, 3},
      {u"-2.5e1x", true, -25, true, -2},
      {u".5", true, 0.5, false, 0},
      {u"TRUE", true, 1, true, 1},
      {u"false", true, 0, true, 0},
      {u"trueish", false, 0, false, 0},
      {u"", false, 0, false, 0},
      {u"abc", false, 0, false, 0},
      {u"inf", false, 0, false, 0},
      {u"0x10", true, 0, true, 0},
      {u"1234567890123456789012345678901", true, 1234567890123456789012345678901.0f, true, INT32_MAX},
      {u"12345678901234567890123456789012", false, 0, false, 0},
  };
  for (const NumberCase& c : cases) {
    JSNode* n = str(c.text);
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
  EXPECT_EQ(double(3.14f), 3.1400001049041748);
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
  for (JSNode* m : {newUndefined(), newNaN(), newInfinity(1), newText(u"5")}) {
    EXPECT_FALSE(toNumber(m, &d));
    EXPECT_FALSE(toInteger(m, &i));
    freeNode(m);
  }
}

TEST(Convert, TruthValue) {
  struct Case {
    JSNode* node;
    bool truth;
  } cases[] = {
      {newUndefined(), false}, {newNaN(), false},        {newInteger(0), false},
      {newInteger(3), true},   {newBoolean(0), false},   {str(u""), false},
      {str(u"0"), true},       {newNumber(0.0), false},  {newNumber(0.1), true},
      {newInfinity(-1), true}, {newText(u""), true},
  };
  for (Case& c : cases) {
    EXPECT_EQ(truthValue(c.node), c.truth) << int(c.node->kind);
    freeNode(c.node);
  }
  EXPECT_FALSE(truthValue(nullptr));
}

}  // namespace
