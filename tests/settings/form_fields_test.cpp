/*
 * Checks both ways of reading a posted body. The general parser splits it into short, decoded
 * fields, and the multi-line reader picks a single field by name and cleans its text for a
 * settings file.
 */
#include <gtest/gtest.h>

#include <string>
#include "mq/settings/form_fields.h"

namespace {

std::vector<FormField> parse(const std::string& body) {
  return parseFormFields(body.data(), body.size());
}

TEST(FormFields, SplitsAtAmpersandsAndLineEnds) {
  // %2b becomes a plus and a plain + a space, but %zz is no hex pair and stays. D without an
  // equals sign has an empty value, and neither the CR LF pair nor the final ampersand yields an
  // extra field.
  auto f = parse("A=1&B=two\r\nC=%41%2b%zz+x&D&");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].name, "A");
  EXPECT_EQ(f[0].value, "1");
  EXPECT_EQ(f[1].value, "two");
  EXPECT_EQ(f[2].value, "A+%zz x");
  EXPECT_EQ(f[3].name, "D");
  EXPECT_EQ(f[3].value, "");
}

TEST(FormFields, CutsLongNamesAndValues) {
  auto f = parse(std::string(40, 'N') + "=" + std::string(200, 'v'));
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].name.size(), 31u);
  EXPECT_EQ(f[0].value.size(), 127u);
}

TEST(FormFields, NumbersReadAsIntOrBool) {
  struct Case { const char* value; int number; };
  const Case cases[] = {{"1110", 1110}, {"true", 1}, {"false", 0}, {"abc", 0}, {"", 0}, {"-3", -3}};
  for (const Case& c : cases) {
    FormField f{"X", c.value};
    EXPECT_EQ(f.number(), c.number) << c.value;
  }
}

TEST(MultiLineField, DecodesAndNormalisesLineEnds) {
  struct Case { const char* body; const char* expected; };
  // Leading line ends go, and trailing ones shrink to one CR LF. Spaces, tabs and non-ASCII bytes
  // are dropped, so a+b%09c gives abc. An empty field still counts as found.
  const Case cases[] = {
      {"FILTER_LIST=accept-10.0.0.*%0D%0Adeny-*&REDIRECT=x", "accept-10.0.0.*\r\ndeny-*"},
      {"FILTER_LIST=%0A%0Aa+b%09c%0A%0A", "abc\r\n"},
      {"FILTER_LIST=a%C3%A9b%0D%0A", "ab\r\n"},
      {"FILTER_LIST=", ""},
  };
  for (const Case& c : cases) {
    std::string body(c.body), out;
    ASSERT_TRUE(extractMultiLineField(body.data(), body.size(), "FILTER_LIST", &out)) << c.body;
    EXPECT_EQ(out, c.expected) << c.body;
  }
}

TEST(MultiLineField, MatchesOnlyAWholeFieldName) {
  // The longer name comes first, so a plain substring search would return x.
  std::string body = "MY_ALIAS_LIST=x&ALIAS_LIST=a%3Db@c.d", out;
  ASSERT_TRUE(extractMultiLineField(body.data(), body.size(), "ALIAS_LIST", &out));
  EXPECT_EQ(out, "a=b@c.d");
  std::string none = "MY_ALIAS_LIST=x";
  EXPECT_FALSE(extractMultiLineField(none.data(), none.size(), "ALIAS_LIST", &out));
}

}  // namespace
