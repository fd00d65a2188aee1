/*
 * Checks the parsers that judge a form value before it is stored, and the line that tells the user
 * about a refusal. One table runs every text through all four checks, because the same text may be
 * valid for one kind of field and not for another.
 */
#include <gtest/gtest.h>

#include "mq/settings/form_checks.h"

namespace {

TEST(FormChecks, PortsNumbersFlagsAndProxyAddresses) {
  struct Case { const char* text; bool port, number, flag, hostPort; };
  // "1" passes as port, number and flag; "0" is a number and a flag but no port. 65536 is still a
  // number, while 9999999999 exceeds a 32-bit int and is none. A plus sign is refused, a minus is
  // not.
  const Case cases[] = {
      {"110", true, true, false, false},      {"1", true, true, true, false},
      {"65535", true, true, false, false},    {"65536", false, true, false, false},
      {"0", false, true, true, false},        {"-5", false, true, false, false},
      {"1 1 1 0", false, false, false, false}, {"abc", false, false, false, false},
      {"", false, false, false, false},       {"+5", false, false, false, false},
      {"9999999999", false, false, false, false}, {"true", false, false, true, false},
      {"FALSE", false, false, true, false},   {"proxy.example:8080", false, false, false, true},
      {"10.0.0.1:3128", false, false, false, true}, {"host:notaport", false, false, false, false},
      {"host:", false, false, false, false},  {":80", false, false, false, false},
      {"a b:80", false, false, false, false}, {"h:1:2", false, false, false, false},
  };
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(parsePortValue(c.text, &v), c.port) << c.text;
    EXPECT_EQ(parseNumberValue(c.text, &v), c.number) << c.text;
    EXPECT_EQ(parseFlagValue(c.text, &v), c.flag) << c.text;
    EXPECT_EQ(isHostPort(c.text), c.hostPort) << c.text;
  }
  int v = 0;
  ASSERT_TRUE(parseNumberValue("-42", &v));
  EXPECT_EQ(v, -42);
}

TEST(FormChecks, RefusalLinesEscapeTheValueAndFollowTheLanguage) {
  FormRefusal r{"SMTP_PORT", "<x>", RefusalReason::kNotANumber};
  EXPECT_EQ(refusalLine(r, "en"), "SMTP_PORT: \"&lt;x&gt;\" is not a number.");
  // An empty language code falls back to English.
  EXPECT_EQ(refusalLine(r, ""), "SMTP_PORT: \"&lt;x&gt;\" is not a number.");
  EXPECT_EQ(refusalLine(r, "ja"), "SMTP_PORT: 「&lt;x&gt;」は数値ではありません。");
}

}  // namespace
