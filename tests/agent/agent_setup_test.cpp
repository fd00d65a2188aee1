/*
 * Runs session setup against small definition files written for each test, without fetching a
 * page. A table of cases covers finding a domain's entry, completing and checking the dictionary,
 * and refusing unfit user names; each row states the result and how the log must end. The single
 * tests after it cover which source wins, flags, limits, log files and error reporting. Setup
 * reads its files from the working folder, so an AgentWorkDir must exist and be filled before
 * setup() is called. An account is held until its session ends, so tests that reuse an address
 * depend on where each session goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mq/agent/agent_session.h"
#include "mq/core/failed_logins.h"
#include "mq/text/regex.h"
#include "tests/agent/agent_fixture.h"

namespace {

// Has no text for the missing-inbox error on purpose; the last test needs a key that the message
// file does not explain.
const char* kMessages =
    "[generic]\nSETUP_COMPLETED=Setup completed.\nENTRY_NOT_FOUND=No entry.\n"
    "DIC_LOAD_ERR=Dictionary error.\nINVALID_URL=Bad address.\nMISSING_CHILD=Missing.\n";

// Leaves out one line, matched from its start up to the equals sign: "MAIL" drops "MAIL=Mail" but
// keeps "HTML_MAIL=HTML view". The last line must end in LF as well, as basicDictionary()'s does,
// because the loop steps on from the LF it finds.
std::string dictionaryWithout(const std::string& key) {
  std::string all = basicDictionary(), out;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end - at + 1);
    if (line.compare(0, key.size() + 1, key + "=") != 0) out += line;
    at = end + 1;
  }
  return out;
}

// Starts spans at null so that freeMatch gets a defined value even if the search stores nothing.
// Only whether there was a match is passed on, not where.
bool matches(const Regex* r, const char16_t* text) {
  RegexSpan* spans = nullptr;
  int n = searchRegex(r, text, &spans, true);
  freeMatch(spans);
  return n > 0;
}

// The tail of the log line for a refused pattern. Rows that add the key or the pattern in front of
// it also check that the right one is named.
const char* const kNeverMatches =
    " does not compile or can never match (\"^\" and \"$\" only at its ends).";

struct SetupCase {
  // Becomes part of the test's name, so it must be unique and consist of letters and digits.
  const char* name;
  // Null asks the test to build an overlong address instead.
  const char* user;
  const char* entries;      // def/entry.ini, null: no file
  std::string dictionary;   // def/dic.ini
  const char* patchName;    // def/patch/<name>.ini, null: none
  const char* patch;
  bool ok;
  const char* startUrl;     // when ok
  std::string lastLine;     // the end of the log's last line; empty: no log file
};

std::vector<SetupCase> setupCases() {
  std::string dic = "[generic]\n" + basicDictionary();
  // A value that starts with @ names another key of the same file. alias.example leads to middle,
  // then to svc, and ends at the https address; loop.example and loop2 name each other and never
  // reach one. "svc" and "svc.example" are separate keys with different addresses.
  const char* entries =
      "[generic]\nsvc.example=http://mail.example\nalias.example=@middle\nmiddle=@svc\n"
      "svc=https://svc.example:8443/start\nloop.example=@loop2\nloop2=@loop.example\n"
      "noscheme.example=mail.example/login\n";
  return {
      {"direct", "alice@svc.example", entries, dic, nullptr, nullptr, true,
       "http://mail.example/", "Setup completed."},
      {"aliasChain", "bob@alias.example", entries, dic + "[svc]\nDATE=^When\n", nullptr,
       nullptr, true, "https://svc.example:8443/start", "Setup completed."},
      {"aliasLoop", "carol@loop.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"unknownDomain", "dave@nowhere.example", entries, dic, nullptr, nullptr, false, nullptr,
       ""},
      {"noEntryFile", "erin@svc.example", nullptr, dic, nullptr, nullptr, false, nullptr, ""},
      {"missingKey", "frank@svc.example", entries, "[generic]\n" + dictionaryWithout("MAIL"),
       nullptr, nullptr, false, nullptr, "Dictionary key MAIL: missing."},
      {"missingKeyInPatch", "grace@svc.example", entries,
       "[generic]\n" + dictionaryWithout("TRASH"), "svc.example", "[generic]\nTRASH=Bin\n",
       true, "http://mail.example/", "Setup completed."},
      {"badPattern", "heidi@svc.example", entries,
       dic + "[svc.example]\nINBOX=" + std::string(300, '(') + "x\n", nullptr, nullptr, false,
       nullptr, kNeverMatches},
      // An anchor anywhere but at the ends leaves its branch no way through.
      {"caretInside", "kim@svc.example", entries, dic + "[svc.example]\nINBOX=Mail ^Inbox\n",
       nullptr, nullptr, false, nullptr, "the pattern Mail ^Inbox" + std::string(kNeverMatches)},
      {"dollarInGroup", "kim@svc.example", entries, dic + "[svc.example]\nINBOX=(Inbox$|Mail)\n",
       nullptr, nullptr, false, nullptr, kNeverMatches},
      {"optionalCaretInside", "kim@svc.example", entries,
       dic + "[svc.example]\nCHECKNEW=Check^ mail\n", nullptr, nullptr, false, nullptr,
       "Dictionary key CHECKNEW: the pattern Check^ mail" + std::string(kNeverMatches)},
      {"anchorsAtEnds", "kim@svc.example", entries,
       dic + "[svc.example]\nINBOX=^Inbox$|^\\s*Mail\\s*$\nMOVE=a\\^b\\$c[^$]\n", nullptr,
       nullptr, true, "http://mail.example/", "Setup completed."},
      {"noScheme", "ivan@noscheme.example", entries, dic, nullptr, nullptr, false, nullptr,
       "Bad address."},
      {"noAt", "judy.svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"longUser", nullptr, entries, dic, nullptr, nullptr, false, nullptr, ""},
      // Names that would put control bytes, blanks or folders into file names.
      {"controlByte", "ka\x01te@svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"blank", "ka te@svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"backslash", "..\\kate@svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"slash", "../kate@svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
      {"highByte", "k\xc3\xa4te@svc.example", entries, dic, nullptr, nullptr, false, nullptr, ""},
  };
}

// GoogleTest finds this by its name and the argument's namespace, so it must stay beside
// SetupCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class AgentSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(AgentSetup, PreparesOrRefuses) {
  const SetupCase& c = GetParam();
  AgentWorkDir work;
  // A null here leaves the file out altogether, which is a different case from an empty one.
  if (c.entries) work.write("def/entry.ini", c.entries);
  work.write("def/dic.ini", c.dictionary);
  work.write("def/error.ini", kMessages);
  if (c.patchName) work.write(std::string("def/patch/") + c.patchName + ".ini", c.patch);
  std::string longUser = std::string(117, 'u') + "@svc.example";  // 128 bytes
  const char* user = c.user ? c.user : longUser.c_str();
  AgentSession session;
  EXPECT_EQ(session.setup(user, "pw"), c.ok);
  // The flag must agree with the return value in each row, also in those refused before a log
  // exists.
  EXPECT_EQ(session.log.failed, !c.ok);
  std::string log = std::string("log/") + user + ".txt";
  // Rows without a last line end here. The address without an @ is one of them, so the strchr
  // further down always finds its character.
  if (c.lastLine.empty()) {
    EXPECT_FALSE(work.exists(log));
    return;
  }
  if (!c.ok) {
    // A setup that fails once its log exists leaves its lines with the domain's.
    EXPECT_FALSE(work.exists(log));
    log = failedLoginLogPath(std::strchr(user, '@') + 1);
  }
  std::string text = narrow(utf16Text(work.read(log)));
  EXPECT_NE(text.find(std::string(c.lastLine) + "\n"), std::string::npos) << text;
  // Compares the tail of the log with the expected line; the extra 1 is for its LF. The find
  // before it accepts the line anywhere, this check only at the very end, so nothing may be logged
  // after it.
  EXPECT_EQ(text.compare(text.size() - std::string(c.lastLine).size() - 1, std::string::npos,
                         std::string(c.lastLine) + "\n"), 0) << text;
  EXPECT_NE(text.find(std::string(" - INF - Address: ") + user + "\n"), std::string::npos);
  if (!c.ok) return;
  EXPECT_EQ(narrow(session.site.startUrl.get()), c.startUrl);
  EXPECT_NE(text.find(std::string(" - INF - Entry: ") + c.startUrl + "\n"), std::string::npos);
  // A completed setup has a compiled pattern in each slot, including one whose key came only from
  // the patch file.
  for (int slot = 0; slot < kDictionarySlots; ++slot)
    EXPECT_NE(session.site.pattern(DictionarySlot(slot)), nullptr);
  EXPECT_NE(session.site.record.word(kAccountCookieJar), 0u);
}

// The generator puts the row's name in place of its index, so a failure reads as
// PreparesOrRefuses/aliasLoop and does not change its name when rows are added.
INSTANTIATE_TEST_SUITE_P(Definitions, AgentSetup, ::testing::ValuesIn(setupCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class AgentSetupDetails : public ::testing::Test {
 protected:
  // Writes no def/dic.ini: each test writes its own before it calls setup().
  void SetUp() override {
    work.write("def/entry.ini", "[generic]\nsvc.example=http://mail.example/\nother=@svc\n"
               "svc=http://svc.example\n");
    work.write("def/error.ini", kMessages);
  }
  AgentWorkDir work;
};

TEST_F(AgentSetupDetails, PatchFileAndEntrySectionWin) {
  work.write("def/dic.ini", "[generic]\n" + basicDictionary() + "[svc]\nSUBJECT=^Topic\n");
  work.write("def/patch/svc.ini", "[generic]\nDATE=^When\n");
  AgentSession session;
  // The domain "other" is an alias of svc, and the section and patch file are looked up under svc.
  // For a domain with a direct address they go by the domain itself, as the svc.example rows of
  // the table show.
  ASSERT_TRUE(session.setup("alice@other", "pw"));
  EXPECT_EQ(narrow(session.site.aliasTarget.get()), "svc");
  EXPECT_EQ(narrow(session.site.startUrl.get()), "http://svc.example/");
  EXPECT_TRUE(matches(session.site.pattern(kSlotDate), u"When"));
  // The patch replaces the general pattern and does not add to it, so the old word no longer
  // matches.
  EXPECT_FALSE(matches(session.site.pattern(kSlotDate), u"Date"));
  EXPECT_TRUE(matches(session.site.pattern(kSlotSubject), u"Topic"));
}

TEST_F(AgentSetupDetails, FlagsAndOptionalPatterns) {
  struct Case { const char* value; bool on; };
  // A flag is on for 1 and for a value that begins with "true" in upper or lower case, as "TRUEly"
  // shows. Other words, "yes" among them, leave it off.
  const Case cases[] = {{"True", true}, {"1", true}, {"yes", false}, {"0", false},
                        {"false", false}, {"TRUEly", true}};
  for (const Case& c : cases) {
    work.write("def/dic.ini", "[generic]\n" + basicDictionary() + "DISABLE_QLOGIN=" + c.value +
               "\nADDRESS_AS_USER=" + c.value + "\nCHECKNEW=Check mail\n"
               "HTML_BODY=^HTML content follows$\n");
    // Lives for one round only, which frees the account for the next value and makes setup read
    // the rewritten dictionary.
    AgentSession session;
    ASSERT_TRUE(session.setup("alice@svc.example", "pw")) << c.value;
    EXPECT_EQ(session.site.quickLoginDisabled, c.on) << c.value;
    EXPECT_EQ(session.site.addressAsUser, c.on) << c.value;
    EXPECT_NE(session.site.checkNewPattern.get(), nullptr);
    EXPECT_TRUE(matches(session.site.htmlBodyPattern.get(), u"HTML content follows"));
    // Patterns outside the required set may be missing: setup succeeds and leaves a null pointer,
    // so code that uses them has to test for it.
    EXPECT_EQ(session.site.attachPagePattern.get(), nullptr);
    EXPECT_EQ(session.site.rawMessagePattern.get(), nullptr);
  }
}

TEST_F(AgentSetupDetails, UserAgentOption) {
  struct Case { std::string value; bool ok; const char* agent; };
  // The limit is 255 characters, with one row on each side of it. Leaving the line out is allowed,
  // but an empty value is refused. A null agent in an accepted row means that the stored text is
  // not compared.
  const Case cases[] = {
      {"", true, ""},   // no USER_AGENT line: the fetch tool's own
      {"USER_AGENT=Mozilla/5.0 (X11; Linux x86_64)\n", true, "Mozilla/5.0 (X11; Linux x86_64)"},
      {"USER_AGENT=" + std::string(255, 'u') + "\n", true, nullptr},
      {"USER_AGENT=" + std::string(256, 'u') + "\n", false, nullptr},
      {"USER_AGENT=Bad\tAgent\n", false, nullptr},
      {"USER_AGENT=\n", false, nullptr},
  };
  for (const Case& c : cases) {
    work.write("def/dic.ini", "[generic]\n" + basicDictionary() + c.value);
    AgentSession session;
    EXPECT_EQ(session.setup("alice@svc.example", "pw"), c.ok) << c.value;
    if (c.ok && c.agent) {
      EXPECT_EQ(session.site.userAgent, c.agent);
    }
    if (!c.ok) {
      // A refused setup leaves its lines with the domain's failed logins.
      std::string log = narrow(utf16Text(work.read(failedLoginLogPath("svc.example"))));
      // One message serves the three refusals: a value too long, one with a tab and an empty one.
      EXPECT_NE(log.find("Dictionary key USER_AGENT: not printable ASCII"), std::string::npos)
          << log;
    }
  }
}

TEST_F(AgentSetupDetails, UserNameAndPasswordBounds) {
  work.write("def/dic.ini", "[generic]\n" + basicDictionary());
  // 115 characters and the 12 of "@svc.example" make 127, the longest address this test expects to
  // be accepted. The ASSERT guards that sum against a change of the domain.
  std::string user127 = std::string(115, 'u') + "@svc.example";
  ASSERT_EQ(user127.size(), 127u);
  AgentSession a;
  EXPECT_TRUE(a.setup(user127.c_str(), std::string(63, 'p').c_str()));
  // Counts only the part before the @, so 115 and not 127.
  EXPECT_EQ(a.site.accountLength, 115u);
  EXPECT_EQ(narrow(a.site.domain), "svc.example");
  // Uses another account, because a still holds the first one. The refusal can then only come from
  // the password, which has 64 characters where 63 passed.
  AgentSession b;
  EXPECT_FALSE(b.setup("bob@svc.example", std::string(64, 'p').c_str()));
}

TEST_F(AgentSetupDetails, LogIsReplacedAndAccountIsHeldOnce) {
  work.write("def/dic.ini", "[generic]\n" + basicDictionary());
  work.write("log/alice@svc.example.txt", "old contents");
  {
    AgentSession first;
    ASSERT_TRUE(first.setup("alice@svc.example", "pw"));
    std::string log = work.read("log/alice@svc.example.txt");
    EXPECT_EQ(log.find(" - INF - Session of "), 8u);   // UTF-8, the date first
    EXPECT_EQ(log.find("old"), std::string::npos);
    // The earlier log is moved to a numbered name before the new one begins, so the last session's
    // lines survive one more setup.
    EXPECT_EQ(work.read("log/alice@svc.example.1.txt"), "old contents");   // kept
    AgentSession second;  // the account is in use by the first session
    EXPECT_FALSE(second.setup("alice@svc.example", "pw"));
    EXPECT_TRUE(second.log.failed);
  }
  // The block above has ended and destroyed the first session, so the account is free again.
  AgentSession third;  // the first session failed nothing but found no menu: dropped
  EXPECT_TRUE(third.setup("alice@svc.example", "pw"));
  third.endSession();  // let go while the object lives on, as before a POP3 farewell
  // Set up while third still exists, which shows that endSession() alone gives the account back.
  AgentSession fourth;
  EXPECT_TRUE(fourth.setup("alice@svc.example", "pw"));
}

TEST_F(AgentSetupDetails, ErrorKeysMarkTheSessionAndMissingChildCallsTheHook) {
  work.write("def/dic.ini", "[generic]\n" + basicDictionary());
  AgentSession session;
  ASSERT_TRUE(session.setup("alice@svc.example", "pw"));
  // Static so that the hook's lambda can count without capturing it. A static is initialized once
  // per process, so the line below sets it back for repeated runs of the test.
  static int calls = 0;
  calls = 0;
  session.log.onMissingChild = [] { ++calls; };
  session.log.report(MessageKey::kMissingChild);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(session.log.failed);
  // Cleared so that the next check can only pass through the report that follows it.
  session.log.failed = false;
  // A made-up number that stands for a loaded page; the hook must be called again with it set. It
  // goes back to kNoFile before the session ends, since no such file was registered.
  session.browser.page = 42;
  session.log.report(MessageKey::kInboxNotFound);  // no text in the message file, still an error
  EXPECT_TRUE(session.log.failed);
  session.log.report(MessageKey::kMissingChild);
  EXPECT_EQ(calls, 2);
  session.browser.page = kNoFile;
  std::string text = narrow(utf16Text(work.read("log/alice@svc.example.txt")));
  EXPECT_NE(text.find(" - ERR - Missing.\n"), std::string::npos);
  // The key without a text set the failed flag but wrote no line that names it.
  EXPECT_EQ(text.find("INBOX"), std::string::npos);
}

}  // namespace
