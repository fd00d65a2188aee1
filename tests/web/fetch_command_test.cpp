/*
 * Checks how a web request becomes the command line and environment of a separate fetch program,
 * and two rules that protect passwords: which URLs share the start page's origin and how a URL is
 * masked for the session log. The last test starts real processes to show that variables given to
 * runProcess reach the child and leave the parent unchanged.
 */
#include "mq/web/fetch_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/process.h"
#include "mq/core/session_log.h"
#include "tests/common/test_dir.h"

namespace {

// Fills the proxy and both sets of credentials. Several values hold spaces or text that looks like
// an option, so a builder that joined or split arguments would give a different list.
FetchCommandInput fullInput() {
  FetchCommandInput in;
  in.method = "POST";
  in.url = "http://mail.example/a b?x=1 --out=/etc/passwd&y=--cookie=/tmp/z";
  in.referrer = "http://mail.example/login page";
  in.headerPath = "/tmp/MQTMP/HD00000B.TMP";
  in.dataPath = "/tmp/MQTMP/DA00000C.TMP";
  in.resultPath = "/tmp/MQTMP/RS00000D.TMP";
  in.cookiePath = "/tmp/MQTMP/CK00000E.TMP";
  in.user = "alice smith";
  in.password = "pa ss --proxy-address=evil";
  in.proxyAddress = "proxy.local";
  in.proxyPort = 3128;
  in.proxyUser = "pu";
  in.proxyPassword = "proxy-secret";
  in.userAgent = "Mozilla/5.0 (X11; Linux x86_64) --out=/etc/passwd";
  return in;
}

TEST(FetchCommand, OneElementPerOptionInOrderWithoutSecrets) {
  FetchCommand c = buildFetchCommand("exe/pgf", fullInput());
  const std::vector<std::string> expected = {
      "exe/pgf",
      "--method=POST",
      "--url=http://mail.example/a b?x=1 --out=/etc/passwd&y=--cookie=/tmp/z",
      "--referrer=http://mail.example/login page",
      "--header=/tmp/MQTMP/HD00000B.TMP",
      "--data=/tmp/MQTMP/DA00000C.TMP",
      "--out=/tmp/MQTMP/RS00000D.TMP",
      "--cookie=/tmp/MQTMP/CK00000E.TMP",
      "--user=alice smith",
      "--password=env:BRISOMEL_FETCH_PASSWORD",
      "--user-agent=Mozilla/5.0 (X11; Linux x86_64) --out=/etc/passwd",
      "--proxy-address=proxy.local",
      "--proxy-port=3128",
      "--proxy-user=pu",
      "--proxy-password=env:BRISOMEL_FETCH_PROXY_PASSWORD"};
  // Comparing whole lists fixes the order as well as the content; each value stays in one element,
  // spaces included.
  EXPECT_EQ(c.argv, expected);
  ASSERT_EQ(c.environment.size(), 2u);
  EXPECT_EQ(c.environment[0].first, "BRISOMEL_FETCH_PASSWORD");
  EXPECT_EQ(c.environment[0].second, "pa ss --proxy-address=evil");
  EXPECT_EQ(c.environment[1].second, "proxy-secret");
  // Searches for parts of the two passwords, since arguments, unlike the environment, are commonly
  // visible to other users in process listings.
  for (const std::string& a : c.argv) {
    EXPECT_EQ(a.find("secret"), std::string::npos) << a;
    EXPECT_EQ(a.find("pa ss"), std::string::npos) << a;
  }
}

TEST(FetchCommand, UrlCarryingAPasswordGoesThroughTheEnvironment) {
  FetchCommandInput in;
  in.method = "GET";
  in.url = "http://mail.example/login?user=a&pw=s3cret";
  // The caller sets this flag; the URL then travels in a variable and the argument holds just the
  // variable's name after "env:".
  in.urlHoldsSecret = true;
  in.resultPath = "/r";
  FetchCommand c = buildFetchCommand("exe/pgf", in);
  EXPECT_EQ(c.argv[2], "--url=env:BRISOMEL_FETCH_URL");
  ASSERT_EQ(c.environment.size(), 1u);
  EXPECT_EQ(c.environment[0].first, "BRISOMEL_FETCH_URL");
  // The variable carries the URL unchanged.
  EXPECT_EQ(c.environment[0].second, in.url);
}

TEST(FetchCommand, OptionalPartsAreLeftOut) {
  FetchCommandInput in;
  in.method = "GET";
  in.url = "http://other.example/";
  in.resultPath = "/r";
  in.proxyAddress = "proxy.local";  // no port: no proxy
  in.proxyUser = "pu";
  FetchCommand c = buildFetchCommand("exe/pgf", in);
  EXPECT_EQ(c.argv, (std::vector<std::string>{"exe/pgf", "--method=GET",
                                               "--url=http://other.example/", "--out=/r"}));
  EXPECT_TRUE(c.environment.empty());
  in.proxyPort = 8080;  // a proxy without both credentials gets none
  c = buildFetchCommand("exe/pgf", in);
  // In the full command the proxy user follows the port, so a port in last place shows that the
  // user without a password was dropped.
  EXPECT_EQ(c.argv.back(), "--proxy-port=8080");
}

TEST(FetchCommand, CredentialsOnlyForTheStartOrigin) {
  struct Case { const char* url; const char* start; bool same; };
  const Case cases[] = {
      {"http://mail.example/inbox", "http://mail.example/", true},
      {"http://MAIL.example:80/x", "http://mail.example/", true},
      {"https://mail.example:443/x", "https://mail.example/", true},
      {"http://mail.example:8080/x", "http://mail.example:8080", true},
      {"https://MAIL.example:8443/x", "http://mail.example/", false},  // scheme and port
      {"http://mail.example/", "https://mail.example/", false},        // never down to http
      {"https://mail.example/", "http://mail.example/", false},
      {"http://mail.example:8080/", "http://mail.example/", false},
      {"http://mail.example:80x/", "http://mail.example/", false},
      {"http://mail.example:0/", "http://mail.example:0/", false},
      {"http://[::1]:8080/a", "http://[::1]:8080/", true},
      {"http://[::1]:8081/a", "http://[::1]:8080/", false},
      {"http://mail.example.evil/", "http://mail.example/", false},
      {"http://evil.example/?http://mail.example/", "http://mail.example/", false},
      {"http://mail.example@evil.example/", "http://mail.example/", false},
      {"ftp://mail.example/", "http://mail.example/", false},
      {"javascript:go()", "http://mail.example/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameOrigin(c.url, c.start), c.same) << c.url;
}

TEST(FetchCommand, DeadlineGoesAsAnOption) {
  FetchCommandInput in;
  in.method = "GET";
  in.url = "http://mail.example/";
  in.resultPath = "/r";
  in.timeoutSeconds = 7;
  FetchCommand c = buildFetchCommand("exe/pgf", in);
  // The deadline comes right after the URL, before the result path.
  EXPECT_EQ(c.argv[3], "--timeout=7");
}

TEST(SessionLogMask, SecretQueryValuesAreHidden) {
  // Values of these parameters are hidden whatever they hold, even when empty.
  std::vector<std::u16string> names = {u"pass"};
  struct Case { const char16_t* url; const char16_t* shown; };
  const Case cases[] = {
      {u"http://h/login?user=alice&pass=s3cret&go=1", u"http://h/login?user=alice&pass=***&go=1"},
      {u"http://h/login?u=alice&p=pw+x%21", u"http://h/login?u=alice&p=***"},  // the password
      {u"http://h/login?pass=&x=1#pass=s3cret", u"http://h/login?pass=***&x=1#pass=s3cret"},
      {u"http://h/inbox", u"http://h/inbox"},
      {u"http://h/?a=pw+x!b", u"http://h/?a=pw+x!b"},
  };
  // Besides the listed names, a value is hidden when it decodes to the password: "pw+x%21" becomes
  // "pw x!", so p is masked though its name is not listed. "pw+x!b" only begins with the password
  // and stays.
  for (const Case& c : cases)
    EXPECT_EQ(maskUrlSecrets(c.url, u"pw x!", names), std::u16string(c.shown));
}

}  // namespace

namespace {

TEST(FetchSecrets, ReachOnlyTheChildsEnvironment) {
  TestDir dir;
  // The parent holds a different value, so the output shows which of the two the child saw.
  setenv("BRISOMEL_SPAWN_TEST", "parent", 1);
  std::string out = dir.file("env.txt");
  int code = -1;
  // After the script, "sh" becomes $0, the text with spaces $1 and the output path $2. HOME is not
  // passed, so its value shows that the child also inherits the parent's environment.
  ASSERT_TRUE(runProcess(
      {"/bin/sh", "-c", "printf '%s|%s|%s' \"$BRISOMEL_SPAWN_TEST\" \"$1\" \"$HOME\" > \"$2\"; exit 3",
       "sh", "a b --x", out},
      {{"BRISOMEL_SPAWN_TEST", "child secret"}}, &code));
  EXPECT_EQ(code, 3);
  // The check on HOME is needed because building a string from a null pointer is undefined.
  EXPECT_EQ(dir.read("env.txt"), std::string("child secret|a b --x|") + (getenv("HOME") ? getenv("HOME") : ""));
  EXPECT_STREQ(getenv("BRISOMEL_SPAWN_TEST"), "parent");
  unsetenv("BRISOMEL_SPAWN_TEST");
  // A program that cannot be started must give false, not success with some exit code.
  EXPECT_FALSE(runProcess({"/nonexistent/tool"}, {{"A", "b"}}, &code));
}

}  // namespace
