// The agent against the demo web-mail site through the real fetch tool and script
// compiler of the installation folder.
#include <dirent.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mq/agent/agent_session.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "pgf/fetch_result.h"
#include "tests/agent/agent_fixture.h"
#include "tests/agent/demo_site.h"

namespace {

// Reads until fread returns nothing instead of asking for a size, because files under /proc report
// a size of 0. A file that cannot be opened gives an empty string, which is what happens when a
// process ends between being listed and being read.
std::string slurp(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  char buf[4096];
  for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  if (f) std::fclose(f);
  return out;
}

// Each test gets its own folder, demo server and session. Members are destroyed in reverse order,
// so work must stay declared first: the session and the site are then gone before its destructor
// empties the file registry, closes the scratch folder and leaves the directory.
class AgentDemo : public ::testing::Test {
 protected:
  // The site has to run first, since entry.ini needs its address, and entry.ini has to exist
  // before start() sets up the session. The ASSERT keeps a test body from running without a
  // server.
  void SetUp() override {
    ASSERT_TRUE(site.start(work.dir.path));
    work.installShipped();  // the services point at this test's site
    // Both domains lead to the same server. The domain in the user's address decides whether a
    // session begins at / or at /ja/.
    work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/") +
               "\ndemo-ja.localhost=" + site.url("/ja/") + "\n");
  }

  // The hyphen in the default password matters to the tests: request bodies carry it as %2D, while
  // searches of logs and command lines look for the plain spelling.
  bool start(const char* user, const char* password = "secret-alice") {
    return session.setup(user, password) && session.ready();
  }
  HtmlEngine* engine() { return session.browser.engine(); }
  std::string pageUrl() { return engine()->pageUrl ? narrow(engine()->pageUrl) : ""; }
  // Widens the address byte by byte, which is right for ASCII only. The visit stays in last, so a
  // test can look at its kind after the call.
  bool go(const std::string& url) {
    std::u16string wide(url.begin(), url.end());
    last = followUrl(session.browser, engine(), wide.c_str());
    return bool(last);
  }
  // Reads the file named after user_, not after the session's user. A test that starts another
  // user must set user_ too, or it looks at the wrong log.
  std::string log() { return narrow(utf16Text(work.read("log/" + user_ + ".txt"))); }

  // Loads the start page with a login variant, fills the form and presses its button.
  bool login(const std::string& variant, int32_t* button = nullptr) {
    // An empty variant loads the plain start address; "get" loads it with "?variant=get" added.
    // Each later step works on the page and the node numbers left by the one before, so the first
    // failure ends the login.
    std::string start = narrow(session.site.startUrl.get()) + (variant.empty() ? "" : "?variant=" + variant);
    if (!go(start)) return step("start page", start);
    int32_t form = -1, pressed = -1;
    if (!fillLoginForm(session.browser, engine(), &form)) return step("fillLoginForm", start);
    if (!findLoginButton(session.site, engine(), form, &pressed)) return step("findLoginButton", start);
    // Handed out before the click, because the click may replace the document that the number
    // refers to.
    if (button) *button = pressed;
    last = clickElement(session.browser, engine(), pressed);
    return last || step("clickElement", start);
  }

  // Always returns false, so login() can report and return in one statement. ADD_FAILURE does not
  // stop the test by itself; the caller's ASSERT does that. The session log is added to the
  // message to show how far the login came.
  bool step(const char* what, const std::string& start) {
    ADD_FAILURE() << what << " failed for " << start << "; now on " << pageUrl() << "\n" << log();
    return false;
  }

  // Counts from 0 in document order. The && lets n drop only at form nodes: for formNumber(1) the
  // first form compares 1 and leaves 0, the second compares 0 and is returned. With too few forms
  // the result is -1.
  int32_t formNumber(int n) {
    for (int32_t i = 0; i < engine()->doc.nodeCount; ++i)
      if (engine()->doc.nodes[i].tag == kTagForm && n-- == 0) return i;
    return -1;
  }
  // Returns the first input whose name is exactly equal, or -1. Inputs without a name attribute
  // are passed over by the null check. The number holds only while the engine keeps this document.
  int32_t inputNamed(const char16_t* name) {
    for (int32_t i = 0; i < engine()->doc.nodeCount; ++i) {
      const WChar* n = attributeValueAt(&engine()->doc, i, kAttrName);
      if (engine()->doc.nodes[i].tag == kTagInput && n && wcompare(n, name) == 0) return i;
    }
    return -1;
  }

  AgentWorkDir work;
  DemoSite site;
  AgentSession session;
  Visit last;  // of the last go() or login()
  std::string user_ = "alice@demo.localhost";
};

TEST_F(AgentDemo, LogsInThroughTheRealPages) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  int32_t button = -1;
  ASSERT_TRUE(login("", &button));
  // The answer's script moved on from the welcome page to the menu.
  EXPECT_EQ(pageUrl(), site.url("/menu"));
  EXPECT_EQ(last.kind, kContentHtml);
  // The site writes down requests in the order they arrive, so the login is the first record. It
  // shows the hidden fields and the pressed button along with the two boxes that were filled in.
  std::vector<std::string> r = site.records();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r[0], "POST /login [none] lang=en&username=alice&password=secret%2Dalice"
                  "&domain=demo.localhost&do_login=Login");
  // Searches the whole document, from node 0 to the last node, with the pattern the session took
  // from the dictionary. The caller frees the list, here only after the link has been followed.
  HitList* inbox = findLinksByText(&engine()->doc, session.site.pattern(kSlotInbox), 0,
                                   engine()->doc.nodeCount - 1);
  ASSERT_NE(inbox, nullptr);
  EXPECT_GE(firstLinkWithHref(engine(), inbox), 0);
  ASSERT_TRUE(followFirstLink(session.browser, engine(), inbox));
  freeHitList(inbox);
  EXPECT_EQ(pageUrl(), site.url("/folder?name=INBOX"));
  std::string text = log();
  EXPECT_NE(text.find(" - INF - GET " + site.url("/") + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" - INF - POST " + site.url("/login") + "\n"), std::string::npos);
  EXPECT_NE(text.find(" - INF - GET " + site.url("/menu") + "\n"), std::string::npos);
  // The login was a POST with the password in its body, and the log names only the address.
  EXPECT_EQ(text.find("secret-alice"), std::string::npos);
  EXPECT_FALSE(session.log.failed);
}

TEST_F(AgentDemo, LoginButtonChoice) {
  struct Case { const char* variant; const char* sent; const char* notSent; };
  // The first row offers a second button that must not be sent, the second a button with another
  // name. In the third an image button is pressed, which sends its coordinates, here 1 and 1,
  // instead of a plain value.
  const Case cases[] = {
      {"two-buttons", "&do_login=Login", "do_help"},
      {"one-button", "&go=Go", "do_login"},
      {"no-match", "&enter.x=1&enter.y=1", "go="},
  };
  for (const Case& c : cases) {
    // Each case has a session of its own that ends with the loop body. An account can be held by
    // one session at a time, so the fixture's session is not started here, and each case must let
    // go before the next one sets up.
    AgentSession other;
    ASSERT_TRUE(other.setup("alice@demo.localhost", "secret-alice"));
    ASSERT_TRUE(other.ready());
    std::u16string start(other.site.startUrl.get());
    std::string url = narrow(start) + "?variant=" + c.variant;
    ASSERT_TRUE(followUrl(other.browser, other.browser.engine(), std::u16string(url.begin(), url.end()).c_str()));
    int32_t form = -1, button = -1;
    ASSERT_TRUE(fillLoginForm(other.browser, other.browser.engine(), &form)) << c.variant;
    ASSERT_TRUE(findLoginButton(other.site, other.browser.engine(), form, &button)) << c.variant;
    ASSERT_TRUE(clickElement(other.browser, other.browser.engine(), button)) << c.variant;
    std::string posted;
    // Keeps the last login request on record. The rfind with position 0 tests for a prefix, so
    // requests for other pages do not count.
    for (const std::string& line : site.records())
      if (line.rfind("POST /login", 0) == 0) posted = line;
    EXPECT_NE(posted.find(c.sent), std::string::npos) << posted;
    EXPECT_EQ(posted.find(c.notSent), std::string::npos) << posted;
    EXPECT_EQ(narrow(other.browser.engine()->pageUrl), site.url("/menu")) << c.variant;
    // Without this, a case that sent no login would find the POST of the case before and could be
    // judged by it.
    std::filesystem::remove(site.recordPath);
  }
}

TEST_F(AgentDemo, LoginFormWrittenByAScript) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/scripted")));
  int32_t form = -1, button = -1;
  ASSERT_TRUE(fillLoginForm(session.browser, engine(), &form));
  ASSERT_TRUE(findLoginButton(session.site, engine(), form, &button));
  ASSERT_TRUE(clickElement(session.browser, engine(), button));
  EXPECT_EQ(pageUrl(), site.url("/menu"));
  // Unlike the start page's form, this one has no lang field, so the body shows that the scripted
  // form was the one sent.
  EXPECT_EQ(site.lastRecord(), "POST /login [none] username=alice&password=secret%2Dalice"
                               "&domain=demo.localhost&do_login=Login");
}

TEST_F(AgentDemo, MissingLoginBoxesAreReported) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/?variant=no-user")));
  int32_t form = -1;
  EXPECT_FALSE(fillLoginForm(session.browser, engine(), &form));
  // The log is copied before the second page is tried. The check that no password error was
  // written therefore speaks of the first page alone, although the second adds that very line.
  std::string text = log();
  EXPECT_NE(text.find(" - ERR - The login form has no field for the user name."), std::string::npos);
  EXPECT_EQ(text.find("no field for the password"), std::string::npos);
  ASSERT_TRUE(go(site.url("/?variant=no-password")));
  EXPECT_FALSE(fillLoginForm(session.browser, engine(), &form));
  EXPECT_NE(log().find(" - ERR - The login page has no field for the password."), std::string::npos);
  EXPECT_TRUE(session.log.failed);
}

TEST_F(AgentDemo, GetLoginKeepsThePasswordOutOfTheLog) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(login("get"));
  EXPECT_EQ(pageUrl(), site.url("/menu"));
  std::string text = log();
  // A GET form puts its fields into the address, and addresses are logged. The log must keep the
  // other fields readable and show *** where the password's value stood.
  EXPECT_NE(text.find("GET " + site.url("/login?lang=en&username=alice&password=***&domain="
                                        "demo.localhost&do_login=Login")),
            std::string::npos) << text;
  EXPECT_EQ(text.find("secret-alice"), std::string::npos);
}

TEST_F(AgentDemo, SubmissionsAsTheServerSeesThem) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/forms")));
  // A check box without a value that a script checked, and an image button press.
  ASSERT_TRUE(setChecked(engine(), inputNamed(u"cb1"), true));
  ASSERT_TRUE(clickElement(session.browser, engine(), inputNamed(u"go")));
  // For a GET the record holds the query twice, in the address and again as the fields. A blank is
  // sent as + and the & inside a value as %26, so it cannot be taken for a separator.
  EXPECT_EQ(site.lastRecord(), "GET /echo?q=a+b%26c&h=x%2Fy&cb1=on&cb3=three&go.x=1&go.y=1 "
                               "[none] q=a+b%26c&h=x%2Fy&cb1=on&cb3=three&go.x=1&go.y=1");
  // The click moved the engine to the answer, so the page is loaded again before its forms are
  // counted. submitForm works differently: it hands back the answer's file and leaves the engine's
  // page alone, which lets the next forms be sent without a reload.
  ASSERT_TRUE(go(site.url("/forms")));
  FileID answer = kNoFile;
  ASSERT_TRUE(submitForm(session.browser, engine(), formNumber(1), &answer));  // action holds "?"
  // The action already has a query, so the field is joined to it with & rather than a second
  // question mark.
  EXPECT_EQ(site.lastRecord(), "GET /echo?fixed=1&k=v [none] fixed=1&k=v");
  ASSERT_TRUE(submitForm(session.browser, engine(), formNumber(2), &answer));
  // A textarea sends its value, which its content sets, as in browsers.
  EXPECT_EQ(site.lastRecord(),
            "POST /echo [none] name=%E3%83%86%E3%82%B9%E3%83%88+1&note=line&color=g&size=l");
  // An onsubmit that does not compile is no handler, as in browsers: the form goes.
  ASSERT_TRUE(submitForm(session.browser, engine(), formNumber(3), &answer));
  EXPECT_EQ(site.lastRecord(), "POST /echo [none] z=1");
  ASSERT_TRUE(go(site.url("/forms")));
  // The count is taken just before the call, so an equal count afterwards proves that the refused
  // form sent nothing.
  size_t before = site.records().size();
  EXPECT_FALSE(submitForm(session.browser, engine(), formNumber(4), &answer));  // multipart
  EXPECT_EQ(site.records().size(), before);
  EXPECT_NE(log().find(" - ERR - A form could not be sent: multipart/form-data is not supported."),
            std::string::npos) << log();
  // A form without an action goes to the page's own address; one without fields still goes.
  ASSERT_TRUE(submitForm(session.browser, engine(), formNumber(5), &answer));
  EXPECT_EQ(site.lastRecord(), "POST /forms [none] x=1");
  ASSERT_TRUE(go(site.url("/forms")));
  EXPECT_TRUE(submitForm(session.browser, engine(), formNumber(6), &answer));
  // With no fields the address ends in a bare question mark. The test looks for it in the log,
  // which shows the full address that was asked for.
  EXPECT_NE(log().find("GET " + site.url("/echo?")), std::string::npos) << log();
}

// Compares the complete text of single text nodes. A phrase that is part of a longer text, or is
// split by markup, is not found.
bool hasText(HtmlEngine* e, const char16_t* text) {
  for (int32_t i = 0; i < e->doc.nodeCount; ++i) {
    const WChar* t = e->doc.nodes[i].tag == kTagString ? poolText(&e->doc, e->doc.nodes[i].data) : nullptr;
    if (t && wcompare(t, text) == 0) return true;
  }
  return false;
}

// The text must be the node right after the link's own, so a link whose text sits inside another
// element is missed. The bound i + 1 keeps that second look inside the node array. Returns -1 when
// nothing fits.
int32_t linkWithText(HtmlEngine* e, const char16_t* text) {
  for (int32_t i = 0; i + 1 < e->doc.nodeCount; ++i)
    if (e->doc.nodes[i].tag == kTagA && e->doc.nodes[i + 1].tag == kTagString &&
        wcompare(poolText(&e->doc, e->doc.nodes[i + 1].data), text) == 0)
      return i;
  return -1;
}

TEST_F(AgentDemo, ScriptsLinksAndButtons) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/forms")));
  EXPECT_TRUE(hasText(engine(), u"Script file ran"));  // script src through fetchScript
  // A "javascript:" link followed into a child engine: the child moves on, the
  // engine holding the link keeps its page and has nothing pending.
  HtmlEngine* child = createChildEngine(engine());
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(followLinkInto(session.browser, child, engine(), linkWithText(engine(), u"Continue")));
  EXPECT_EQ(narrow(child->pageUrl), site.url("/jumped"));
  EXPECT_EQ(pageUrl(), site.url("/forms"));
  EXPECT_EQ(engine()->navigation, kNavNone);
  // The child belongs to the caller. It is deleted while the engine it was made from is still
  // alive.
  delete child;
  // A submit button whose onclick does not compile submits as one without (browsers
  // drop such a handler); a plain button whose onclick moves on.
  ASSERT_TRUE(clickElement(session.browser, engine(), inputNamed(u"bad")));
  // The pressed button adds its own name and value after the form's fields.
  EXPECT_EQ(site.lastRecord(), "GET /echo?t=1&bad=Bad [none] t=1&bad=Bad");
  ASSERT_TRUE(go(site.url("/forms")));
  ASSERT_TRUE(clickElement(session.browser, engine(), inputNamed(u"b")));
  EXPECT_EQ(pageUrl(), site.url("/jumped"));
}

TEST_F(AgentDemo, ShiftJisPagesAreReadAndSentInTheirCharset) {
  // Set before the first log() call, because the log's file name comes from this address and not
  // from the default one.
  user_ = "alice@demo-ja.localhost";
  ASSERT_TRUE(start("alice@demo-ja.localhost"));
  ASSERT_TRUE(go(site.url("/ja/forms")));
  FileID answer = kNoFile;
  ASSERT_TRUE(submitForm(session.browser, engine(), formNumber(2), &answer));
  // Shift_JIS takes two bytes for such a character, and the second can be an ASCII letter, which
  // goes out unescaped: %83e stands for the bytes 83 and 65. The same form on the UTF-8 page sends
  // three escaped bytes for each character.
  EXPECT_EQ(site.lastRecord(), "POST /ja/echo [none] %96%BC%91O=%83e%83X%83g+1&note=line"
                               "&color=g&size=l");
  int32_t button = -1;
  ASSERT_TRUE(login("", &button));
  EXPECT_EQ(pageUrl(), site.url("/ja/menu"));
  HitList* trash = findLinksByText(&engine()->doc, session.site.pattern(kSlotTrash), 0,
                                   engine()->doc.nodeCount - 1);
  ASSERT_NE(trash, nullptr);
  EXPECT_GE(firstLinkWithHref(engine(), trash), 0);
  freeHitList(trash);
}

TEST_F(AgentDemo, NavigationThroughLocationHref) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/jump")));
  EXPECT_EQ(pageUrl(), site.url("/jumped"));
  // The second page does not exist: the call still succeeds with the first one loaded.
  ASSERT_TRUE(go(site.url("/jump?to=missing")));
  EXPECT_EQ(pageUrl(), site.url("/jump?to=missing"));
  FileID shown = session.browser.page;
  // A second GET of a page is answered from the cache: no fetch line.
  std::string before = log();
  ASSERT_TRUE(go(site.url("/jump?to=missing")));
  // The search starts at the old length of the log, so it sees only lines written since the copy.
  // The first visit's GET line lies before that point and does not count.
  EXPECT_EQ(log().find("GET " + site.url("/jump?to=missing"), before.size()), std::string::npos);
  EXPECT_EQ(session.browser.page, shown);
}

TEST_F(AgentDemo, FramesAndAttachments) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  ASSERT_TRUE(go(site.url("/frames")));
  ASSERT_TRUE(hasFrames(engine()));
  // The addresses stand one after another, each closed by a zero, and one more zero ends the list.
  // The second therefore begins one unit past the first one's terminator.
  WStringPtr frames(frameUrls(engine()));
  ASSERT_NE(frames, nullptr);
  const WChar* first = frames.get();
  const WChar* second = first + wlen(first) + 1;
  EXPECT_EQ(narrow(first), site.url("/banner"));
  EXPECT_EQ(narrow(second), site.url("/"));
  EXPECT_EQ(second[wlen(second) + 1], 0);
  ASSERT_TRUE(login(""));
  std::string menu = pageUrl();
  ASSERT_TRUE(go(site.url("/attachment?id=m1001&part=0")));
  EXPECT_EQ(last.kind, kContentOther);
  EXPECT_EQ(pageUrl(), menu);  // an attachment does not replace the page
  // The attachment becomes the browser's current file even though the engine still shows the menu,
  // so its content is read through browser.page.
  FILE* f = openScratchFile(session.browser.page, "rb");
  ASSERT_NE(f, nullptr);
  size_t n = 0;
  NarrowPtr body(resultBody(f, &n));
  std::fclose(f);
  EXPECT_EQ(std::string(body.get(), n), "step 1 ok\nstep 2 ok\nstep 3 FAILED\n");
}

// The parent of a process, from the field after the command name in its stat line.
long parentOf(const std::string& base) {
  // The command name stands in parentheses and may itself contain blanks or a closing parenthesis,
  // so the fields are counted from the last one. In "12 (a) b) S 7" what follows it is " S 7",
  // giving state S and parent 7. A process that has gone gives -1.
  std::string stat = slurp(base + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  char state = 0;
  long ppid = -1;
  std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid);
  return ppid;
}

// Every running fetch tool started by this process: its command line and environment.
std::vector<std::pair<std::string, std::string>> runningFetchTools() {
  std::vector<std::pair<std::string, std::string>> found;
  DIR* proc = opendir("/proc");
  for (dirent* e; proc && (e = readdir(proc));) {
    // Process folders are named by their number, which never starts with 0; other entries of /proc
    // are skipped.
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::string base = std::string("/proc/") + e->d_name;
    // Keeps direct children only, so fetch tools started by other programs or by tests running at
    // the same time are left out.
    if (parentOf(base) != long(getpid())) continue;
    // Arguments are separated by zero bytes here. std::string keeps them, so find() looks through
    // the whole command line and not just the program's name.
    std::string cmd = slurp(base + "/cmdline");
    if (cmd.find("exe/pgf") == std::string::npos) continue;
    found.push_back({cmd, slurp(base + "/environ")});
  }
  if (proc) closedir(proc);
  return found;
}

TEST_F(AgentDemo, NoPasswordOnAnyCommandLine) {
  ASSERT_TRUE(start("alice@demo.localhost"));
  // Atomic because the fetching thread sets it while this one polls it.
  std::atomic<bool> done{false};
  std::thread fetcher([&] {
    FileID r = kNoFile;
    std::string url = site.url("/slow");
    fetchFor(session.browser, engine(), std::u16string(url.begin(), url.end()).c_str(), &r);
    done = true;
  });
  bool seen = false;
  // Looks at the tools while the slow page is still being fetched. The checks inside are EXPECTs
  // on purpose: an ASSERT would return before join(), and destroying a thread that can still be
  // joined ends the whole program.
  while (!done) {
    for (const auto& [cmd, env] : runningFetchTools()) {
      seen = true;
      // The session's worker gets every request, password included, on its pipe.
      EXPECT_EQ(cmd.find("secret-alice"), std::string::npos);
      EXPECT_NE(cmd.find("--worker"), std::string::npos);
      EXPECT_EQ(env.find("secret-alice"), std::string::npos);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fetcher.join();
  // If no tool was caught running, the checks in the loop never ran and the test would prove
  // nothing.
  EXPECT_TRUE(seen);
  EXPECT_EQ(log().find("secret-alice"), std::string::npos);
}

}  // namespace
