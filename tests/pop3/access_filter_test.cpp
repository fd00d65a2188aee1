/*
 * Checks how a client is accepted or denied by an ordered list of text rules, with a default
 * policy when none applies. One table drives whole decisions, a second drives the wildcard matcher
 * alone, and the remaining tests go through the rule file, both reading and rewriting it. Rules
 * and default policy belong to the class and not to an object, so what one test sets is still
 * there for the next unless it is put back.
 */
#include "mq/pop3/access_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_dir.h"

namespace {

struct DecideCase {
  const char* rules;        // text of filter.ini
  bool defaultAccept;
  const char* client;
  bool accepted;
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing row;
// without it the struct would be shown as raw bytes.
void PrintTo(const DecideCase& c, std::ostream* os) {
  *os << '"' << c.rules << "\" default " << c.defaultAccept << " client " << c.client;
}

class AccessFilterDecide : public testing::TestWithParam<DecideCase> {
 protected:
  // Runs after each row, also when its expectation failed, so no row sees the rules of another.
  void TearDown() override {
    AccessFilter::clearRules();
    AccessFilter::setDefaultPolicy(false);
  }
};

TEST_P(AccessFilterDecide, FirstMatchingRuleOrDefault) {
  const DecideCase& c = GetParam();
  std::string rules = c.rules;
  AccessFilter::setRulesFromText(rules.data(), rules.size());
  AccessFilter::setDefaultPolicy(c.defaultAccept);
  EXPECT_EQ(AccessFilter::decide(c.client), c.accepted) << c.rules << " / " << c.client;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AccessFilterDecide,
    testing::Values(
        // A range before a wider wildcard.
        DecideCase{"deny-192.168.1.0/24\r\naccept-192.168.*\r\n", false, "192.168.1.7", false},
        DecideCase{"deny-192.168.1.0/24\r\naccept-192.168.*\r\n", false, "192.168.2.7", true},
        // A network written with host bits never matches.
        DecideCase{"accept-192.168.1.5/24\r\n", false, "192.168.1.5", false},
        DecideCase{"accept-192.168.1.0/255.255.255.0\r\n", false, "192.168.1.200", true},
        DecideCase{"deny-10.0.0.0/255.0.0.0\r\n", true, "10.200.3.4", false},
        DecideCase{"deny-10.0.0.0/8\r\n", true, "11.0.0.1", true},
        DecideCase{"accept-0.0.0.0/1\r\n", false, "127.9.9.9", true},
        DecideCase{"accept-10.1.2.3/32\r\n", false, "10.1.2.3", true},
        // "*" stops at the first occurrence of the next literal.
        DecideCase{"accept-*.example.org\r\n", false, "pc1.example.org", true},
        DecideCase{"accept-*.example.org\r\n", false, "a.b.example.org", false},
        DecideCase{"accept-pc?.example.org\r\n", false, "pc7.example.org", true},
        DecideCase{"accept-192.168.1.*\r\n", false, "192.168.1.99", true},
        // Wildcards are case-sensitive, prefixes are not.
        DecideCase{"ACCEPT-*.Example.org\r\n", false, "pc.example.org", false},
        DecideCase{"Accept-*.example.org\r\n", false, "pc.example.org", true},
        DecideCase{"DeNy-*\r\n", true, "pc.example.org", false},
        // Blanks before, inside and after a rule vanish.
        DecideCase{"  accept- 10.0.0.* \t\r\n", false, "10.0.0.8", true},
        // Lines that are not rules, and malformed ranges, are skipped.
        DecideCase{"allow-*\r\n# deny-*\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-10.0.0/8\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-10.0.0.0/33\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-10.0.0.0/0\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-10.0.0.0/8x\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-300.0.0.0/8\r\n", true, "10.0.0.1", true},
        DecideCase{"deny-\r\n", true, "10.0.0.1", true},
        // A range rule applies only to addresses, never to names.
        DecideCase{"deny-10.0.0.0/8\r\n", true, "ten.example.org", true},
        // A non-ASCII byte is removed wherever it stands.
        DecideCase{"ac\xE9" "cept-10.*\r\n", false, "10.1.1.1", true},
        // No rule at all: the default decides.
        DecideCase{"", true, "10.0.0.1", true},
        DecideCase{"\r\n\r\n   \r\n", false, "10.0.0.1", false}));

TEST(AccessFilterWildcard, MatchesAsDefined) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*", "", true},         {"", "", true},        {"", "a", false},
      {"a*", "a", true},       {"*?", "", false},      {"*??", "a", true},
      {"*?c", "abc", true},    {"*?c", "c", false},   {"a?c", "abc", true},
      {"a?c", "ac", false},    {"*b*", "abc", true},  {"*c", "abcabc", false},
      {"**x", "aax", true},    {"abc", "ABC", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AccessFilter::wildcardMatch(c.pattern, c.text), c.match)
        << c.pattern << " vs " << c.text;
  }
}

TEST(AccessFilterFile, MissingFileLeavesRulesAbsent) {
  TestDir dir;
  AccessFilter::setDefaultPolicy(true);
  // A missing file is reported as false and leaves no rules, so the decision below comes from the
  // default alone.
  EXPECT_FALSE(AccessFilter::loadRules(dir.file("filter.ini").c_str()));
  EXPECT_TRUE(AccessFilter::rules().empty());
  EXPECT_TRUE(AccessFilter::decide("10.0.0.1"));
  AccessFilter::setDefaultPolicy(false);
}

TEST(AccessFilterFile, LoadsNormalisedRulesInOrder) {
  TestDir dir;
  // Both line ends are accepted, and blanks and empty lines go. Loading does not check the syntax,
  // so "not a rule" stays in the list as "notarule".
  dir.write("filter.ini", "deny-10.0.0.0/8\r\n\r\n  accept- 10.0.0.* \nnot a rule\n");
  ASSERT_TRUE(AccessFilter::loadRules(dir.file("filter.ini").c_str()));
  std::vector<std::string> expected = {"deny-10.0.0.0/8", "accept-10.0.0.*", "notarule"};
  EXPECT_EQ(AccessFilter::rules(), expected);
  AccessFilter::clearRules();
}

TEST(AccessFilterFile, OverlongLineIsOneRule) {
  TestDir dir;
  // Reading through a fixed line buffer would cut these 100,007 characters into several rules, and
  // the count below would be more than 2.
  std::string longRule = "accept-" + std::string(100000, 'x');
  dir.write("filter.ini", longRule + "\r\ndeny-*\r\n");
  ASSERT_TRUE(AccessFilter::loadRules(dir.file("filter.ini").c_str()));
  ASSERT_EQ(AccessFilter::rules().size(), 2u);
  EXPECT_FALSE(AccessFilter::decide("10.0.0.1"));
  AccessFilter::clearRules();
}

TEST(AccessFilterFile, ReplaceRulesWritesCrLfAndReloads) {
  TestDir dir;
  std::string path = dir.file("filter.ini");
  // The new text takes effect at once and is also written out normalised: line ends become CR LF,
  // blanks and empty lines vanish, and no line end is added after the last rule.
  ASSERT_TRUE(AccessFilter::replaceRules("  accept-10.0.0.*\n\n\tdeny-*", path.c_str()));
  EXPECT_EQ(dir.read("filter.ini"), "accept-10.0.0.*\r\ndeny-*");
  EXPECT_TRUE(AccessFilter::decide("10.0.0.3"));
  EXPECT_FALSE(AccessFilter::decide("10.0.1.3"));
  // An empty text is a valid replacement that removes every rule, which also leaves nothing behind
  // for the next test.
  ASSERT_TRUE(AccessFilter::replaceRules("", path.c_str()));
  EXPECT_EQ(dir.read("filter.ini"), "");
  EXPECT_TRUE(AccessFilter::rules().empty());
}

TEST(AccessFilterFile, ReplaceRulesReportsUnwritableFile) {
  TestDir dir;
  // The parent directory does not exist, so creating the file fails whatever rights the test runs
  // with.
  std::string path = dir.file("missing-dir/filter.ini");
  EXPECT_FALSE(AccessFilter::replaceRules("deny-*\n", path.c_str()));
}

}  // namespace
