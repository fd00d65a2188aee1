/*
 * Checks that "$NAME" variables are replaced in text that arrives in blocks. The expander is fed
 * piece by piece and hands its output to a callback, so the result must not depend on where a
 * block ends, even inside a name.
 */
#include <gtest/gtest.h>

#include <string>
#include "mq/settings/template_expander.h"

namespace {

// Expands text fed in blocks of the given size with a small variable table.
std::string expand(const std::string& text, size_t block) {
  std::string out;
  TemplateExpander t;
  t.send = [&out](const char* d, size_t n) { out.append(d, n); return true; };
  t.variable = [](const char* name) -> std::string {
    std::string n(name);
    if (n == "POP3_PORT") return "<110>";
    if (n == "A") return "a";
    if (n == "B") return "b";
    return "";
  };
  // The last block may be shorter than the rest.
  for (size_t at = 0; at < text.size(); at += block)
    EXPECT_TRUE(t.feed(text.data() + at, std::min(block, text.size() - at)));
  t.finish();
  return out;
}

TEST(Template, ExpandsVariablesInEveryBlockSize) {
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {"Port: $POP3_PORT.", "Port: <110>."},
      {"$pop3_port", "pop3_port"},
      {"$A$B.", "ab."},
      {"x$UNKNOWN y", "x y"},
      {"$$A!", "a!"},
      {"end $A", "end "},  // a name open at the end is dropped
      {"open $POP3", "open "},
      {"no variables", "no variables"},
  };
  for (const Case& c : cases)
    for (size_t block : {1u, 2u, 3u, 7u, 4096u})
      EXPECT_EQ(expand(c.text, block), c.expected) << c.text << " block " << block;
}

// A name holds at most 63 characters. The 64th, here "B", ends it and is output as ordinary text,
// while the unknown name yields nothing.
TEST(Template, SixtyFourthNameCharacterEndsTheNameUnexpanded) {
  std::string name63(63, 'A');
  EXPECT_EQ(expand("$" + name63 + "Bz", 5), "Bz");
  EXPECT_EQ(expand("$" + name63 + " z", 5), " z");
}

TEST(Template, StopsWhenTheSendFails) {
  TemplateExpander t;
  int sends = 0;
  t.send = [&sends](const char*, size_t) { sends++; return false; };
  t.variable = [](const char*) { return std::string("v"); };
  EXPECT_FALSE(t.feed("abc$A", 5));
  // "abc" is sent before the variable; once that fails, nothing more is sent.
  EXPECT_EQ(sends, 1);
}

}  // namespace
