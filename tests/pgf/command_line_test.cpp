/*
 * Turns "--name=value" arguments into a FetchRequest, or into a message that names the bad
 * argument. Each test passes a list of strings through parse, which builds an argc and argv pair
 * and returns the outcome, the message and the request together. Some bad values stop the parse
 * while others are quietly dropped, and the tests hold the two groups apart. Values beginning with
 * "env:" come from process environment variables, so these must be set before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pgf/fetch_driver.h"

namespace {

struct Parsed {
  bool ok;
  std::string message;
  pgf::FetchRequest request;
};

// args is taken by value because argv needs writable characters that stay in place during the
// call. The strings are gone once parse returns, so the request must hold its own copies. argv has
// no null entry at its end: the count alone limits the walk.
Parsed parse(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("pgf")};
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  p.ok = pgf::parseCommandLine(int(argv.size()), argv.data(), &p.request, &p.message);
  return p;
}

TEST(CommandLine, OptionsFillTheRequest) {
  // Has to be set before parse runs, as "env:" is resolved there. "literal", without that prefix,
  // is taken as it stands, and an unknown "--" option is skipped without an error.
  setenv("PGF_UNIT_SECRET", "s3cret", 1);
  Parsed p = parse({"--method=POST", "--url=http://h/x", "--out=/r", "--cookie=/c",
                    "--header=/h", "--data=/d", "--referrer=http://r/", "--user=u",
                    "--password=env:PGF_UNIT_SECRET", "--proxy-address=px", "--proxy-port=3128",
                    "--proxy-user=pu", "--proxy-password=literal", "--no-silent",
                    "--timeout=45", "--user-agent=Mozilla/5.0 (X11)", "--unknown=ignored"});
  ASSERT_TRUE(p.ok) << p.message;
  const pgf::FetchRequest& r = p.request;
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.url, "http://h/x");
  EXPECT_EQ(r.resultPath, "/r");
  EXPECT_EQ(r.cookiePath, "/c");
  EXPECT_EQ(r.headerPath, "/h");
  EXPECT_EQ(r.bodyPath, "/d");
  EXPECT_EQ(r.referrer, "http://r/");
  EXPECT_EQ(r.user, "u");
  EXPECT_EQ(r.password, "s3cret");
  EXPECT_EQ(r.client.proxyAddress, "px");
  EXPECT_EQ(r.client.proxyPort, 3128);
  EXPECT_EQ(r.client.proxyUser, "pu");
  EXPECT_EQ(r.client.proxyPassword, "literal");
  EXPECT_FALSE(r.client.silent);
  EXPECT_EQ(r.deadlineSeconds, 45);
  EXPECT_EQ(r.client.userAgent, "Mozilla/5.0 (X11)");
}

TEST(CommandLine, DefaultsAndDroppedValues) {
  // Three values are dropped while the parse still succeeds: a port that is no number becomes 0, a
  // 1024-character referrer becomes empty, and an unset variable gives an empty password.
  Parsed p = parse({"--url=http://h/", "--out=/r", "--proxy-port=abc",
                    "--referrer=" + std::string(1024, 'r'), "--password=env:PGF_UNSET_VARIABLE"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.request.method, "GET");
  EXPECT_EQ(p.request.client.proxyPort, 0);
  EXPECT_TRUE(p.request.referrer.empty());
  EXPECT_TRUE(p.request.password.empty());
  EXPECT_TRUE(p.request.client.silent);
  EXPECT_EQ(p.request.deadlineSeconds, pgf::kDefaultDeadlineSeconds);
  EXPECT_TRUE(p.request.client.userAgent.empty());   // the built-in one
  // A line break in the referrer would start another header line in the request, so the value is
  // dropped; the same text in a user agent is an error.
  EXPECT_TRUE(parse({"--url=http://h/", "--out=/r", "--referrer=a\r\nX: y"}).request.referrer.empty());
}

TEST(CommandLine, UrlFromTheEnvironment) {
  // A GET form's URL that carries a password comes the way the password does.
  setenv("PGF_UNIT_URL", "http://h/login?user=u&pass=s3cret", 1);
  Parsed p = parse({"--url=env:PGF_UNIT_URL", "--out=/r"});
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_EQ(p.request.url, "http://h/login?user=u&pass=s3cret");
  // The scheme is checked on the value found in the variable, not on the argument's own text.
  setenv("PGF_UNIT_URL", "file:///etc/passwd", 1);
  EXPECT_FALSE(parse({"--url=env:PGF_UNIT_URL", "--out=/r"}).ok);
  unsetenv("PGF_UNIT_URL");
}

TEST(CommandLine, Messages) {
  // Most cases leave out the destination, yet the message is about the bad value: a malformed
  // option is reported before missing ones are looked for. An empty "--url=" counts as not set,
  // not as invalid. The message repeats the whole argument, line breaks included.
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--url=http://h/"}, "Unknown destination file name"},
      {{"--out=/r"}, "URL not set"},
      {{"--out=/r", "--url="}, "URL not set"},
      {{"--out=/r", "-x"}, "Invalid option '-x'"},
      {{"--method=ABCDEFGHIJKLMNOP"}, "Invalid method '--method=ABCDEFGHIJKLMNOP'"},
      {{"--method=GET /x"}, "Invalid method '--method=GET /x'"},
      {{"--url=ftp://h/"}, "Invalid URL '--url=ftp://h/'"},
      {{"--url=h/x"}, "Invalid URL '--url=h/x'"},
      {{"--timeout=0"}, "Invalid time-out '--timeout=0'"},
      {{"--timeout="}, "Invalid time-out '--timeout='"},
      {{"--timeout=5s"}, "Invalid time-out '--timeout=5s'"},
      {{"--timeout=86401"}, "Invalid time-out '--timeout=86401'"},
      {{"--user-agent="}, "Invalid user agent '--user-agent='"},
      {{"--user-agent=a\r\nX: y"}, "Invalid user agent '--user-agent=a\r\nX: y'"},
      {{"--user-agent=" + std::string(256, 'u')},
       "Invalid user agent '--user-agent=" + std::string(256, 'u') + "'"},
      {{"--url=http://h/" + std::string(1020, 'x')}, "Invalid URL '--url=http://h/" + std::string(1020, 'x') + "'"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.args);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.message, c.message);
  }
  // The other side of the length limit: 15 letters are accepted as a method, the 16 in the table
  // above are not.
  EXPECT_TRUE(parse({"--method=ABCDEFGHIJKLMNO", "--url=http://h/", "--out=/r"}).ok);
}

}  // namespace
