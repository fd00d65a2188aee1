// The agent that POP3 gets: in debug mode a page script the compiler rejects is kept
// as a feedback report, and missing links are reported; otherwise neither.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "mq/agent/agent_mailbox.h"
#include "mq/agent/agent_session.h"
#include "mq/core/app.h"
#include "mq/html/html_engine.h"
#include "mq/web/page_fetch.h"
#include "mq/web/page_navigation.h"
#include "pgf/fetch_result.h"
#include "tests/flow/page_session.h"

namespace {

class DebugHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dist = std::getenv("DIST");
    // A null DIST must stop the setup here, because a std::string cannot be built from it below.
    ASSERT_TRUE(dist);
    std::filesystem::create_directories(work.dir.file("exe"));
    std::filesystem::create_directories(work.dir.file("report"));
    for (const char* tool : {"sxc", "rp"})
      std::filesystem::create_symlink(std::string(dist) + "/exe/" + tool,
                                      work.dir.file(std::string("exe/") + tool));
    work.write("def/dic.ini", "[generic]\n" + basicDictionary());
    work.write("def/error.ini", "[generic]\nMISSING_CHILD=Not found.\n");
    work.write("def/entry.ini", "[generic]\nhooks.test=http://127.0.0.1:9/\n");
  }
  // The debug mode is a static setting of the process, so it is switched off for the tests that
  // run after this one.
  void TearDown() override { App::setDebugMode(false); }

  // Loads a page with a script the compiler rejects into a new agent's main engine.
  std::unique_ptr<AgentMailbox> agentOnBrokenScript(bool debug) {
    // The mode is set before the agent is created, so creation and setup already run in the mode
    // under test.
    App::setDebugMode(debug);
    std::unique_ptr<AgentMailbox> agent(static_cast<AgentMailbox*>(createAgentMailbox()));
    EXPECT_TRUE(agent && agent->setup("ann@hooks.test", "pw"));
    // ASSERT cannot be used in a function that returns a value, so a null agent is passed back and
    // the caller asserts on it.
    if (!agent) return agent;
    AgentSession* s = agent->session();
    FileID page = resultFile("<html><body><script>var = = ;(</script><p>x</p></body></html>",
                             "http://127.0.0.1:9/");
    EXPECT_TRUE(page && convertToText(s->browser, nullptr, page));
    showFile(s->browser, s->browser.engine(), page);
    deleteScratchFile(page);
    return agent;
  }

  // Existence is checked first, because file_size throws for a missing file. An empty archive does
  // not count as kept. Number 000000 is the first one given in an empty report folder.
  bool reportKept() const {
    return std::filesystem::exists(work.dir.file("report/SR000000.tgz")) &&
           std::filesystem::file_size(work.dir.file("report/SR000000.tgz")) > 0;
  }

  AgentWorkDir work;
};

TEST_F(DebugHooks, ARejectedScriptIsKeptInDebugMode) {
  auto agent = agentOnBrokenScript(true);
  ASSERT_TRUE(agent);
  EXPECT_TRUE(reportKept());
  EXPECT_TRUE(agent->session()->log.onMissingChild);
}

// Page, tools and folders are the same as in the debug case, so only the mode accounts for the
// absent report.
TEST_F(DebugHooks, NothingIsKeptOtherwise) {
  auto agent = agentOnBrokenScript(false);
  ASSERT_TRUE(agent);
  EXPECT_FALSE(reportKept());
  EXPECT_FALSE(agent->session()->log.onMissingChild);
}

}  // namespace
