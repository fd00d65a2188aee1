// The session flow against the demo web-mail site, with the fetch tool and the script
// compiler of the installation folder: login, the message table, downloads, deletions
// and the quick login of a second session.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mq/agent/agent_session.h"
#include "mq/core/failed_logins.h"
#include "mq/core/file_registry.h"
#include "mq/web/page_navigation.h"
#include "tests/agent/agent_fixture.h"
#include "tests/flow/flow_site.h"

namespace {

constexpr const char* kUser = "alice@demo.localhost";
constexpr const char* kPassword = "secret-alice";
constexpr int kAliceMessages = 23;

int countText(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string scratchText(FileID file) {
  std::string out;
  FILE* f = openScratchFile(file, "rb");
  if (!f) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site.start(work.dir.path));
    work.installShipped();
    work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/") + "\n");
  }

  // A failure shows the session log: what the agent saw on the site.
  void TearDown() override {
    if (HasFailure() && work.exists("log/" + std::string(kUser) + ".txt"))
      std::fprintf(stderr, "--- session log ---\n%s\n", log().c_str());
  }

  std::unique_ptr<AgentSession> session(const char* user = kUser,
                                        const char* password = kPassword) {
    std::unique_ptr<AgentSession> s(new AgentSession);
    if (!s->ready() || !s->setup(user, password)) s.reset();
    return s;
  }

  // The session log as narrow text (it is written as UTF-16LE).
  std::string log() const {
    return narrow(utf16Text(work.read("log/" + std::string(kUser) + ".txt")));
  }
  int fetches() const { return countText(log(), "INF - GET ") + countText(log(), "INF - POST "); }

  AgentWorkDir work;
  FlowSite site;
};

TEST_F(Flow, LogsInListsAndDownloads) {
  auto s = session();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->login());
  EXPECT_NE(s->site.record.word(kAccountInbox), 0u);
  EXPECT_NE(s->site.record.word(kAccountTrash), 0u);
  EXPECT_NE(FileRegistry::menuPageOf(s->site.userName), kNoFile);
  ASSERT_TRUE(s->ensureList());
  ASSERT_EQ(int(s->mailbox.messages.size()), kAliceMessages);
  int listed = fetches();
  EXPECT_TRUE(s->ensureList());       // built once
  EXPECT_EQ(fetches(), listed);

  ASSERT_TRUE(s->retrieve(0));
  std::string mail = scratchText(s->mailbox.messages[0].mailFile);
  EXPECT_NE(mail.find("Subject: "), std::string::npos) << mail;
  EXPECT_NE(mail.find("From: "), std::string::npos) << mail;
  EXPECT_NE(mail.find("MIME-Version: 1.0\r\n"), std::string::npos) << mail;
  int downloaded = fetches();
  EXPECT_GT(downloaded, listed);
  EXPECT_TRUE(s->retrieve(0));        // composed before: nothing is fetched
  EXPECT_EQ(fetches(), downloaded);

  // A message on a later list page: its list page is shown again first.
  ASSERT_TRUE(s->retrieve(kAliceMessages - 1));
  EXPECT_NE(scratchText(s->mailbox.messages[kAliceMessages - 1].mailFile).find("Subject: "),
            std::string::npos);
  EXPECT_FALSE(s->retrieve(kAliceMessages));
  EXPECT_FALSE(s->retrieve(-1));
  EXPECT_FALSE(s->log.failed);
  EXPECT_NE(log().find("Message downloaded."), std::string::npos);
}

TEST_F(Flow, DeletesTheMarkedMessagesOnTheSite) {
  auto s = session();
  ASSERT_TRUE(s && s->login() && s->ensureList());
  ASSERT_EQ(int(s->mailbox.messages.size()), kAliceMessages);
  EXPECT_TRUE(s->commitDeletions());            // nothing marked: nothing sent
  EXPECT_EQ(countText(log(), "POST "), 1);      // the login only
  s->mailbox.messages[0].flags = kMarkedForDeletion;
  s->mailbox.messages[1].flags = kMarkedForDeletion;
  s->mailbox.messages[15].flags = kMarkedForDeletion;   // on the second list page
  ASSERT_TRUE(s->commitDeletions());
  for (int i : {0, 1, 15}) EXPECT_EQ(s->mailbox.messages[i].flags, 0u) << i;
  std::vector<std::string> posts;
  for (const std::string& r : site.records())
    if (r.rfind("POST /delete ", 0) == 0) posts.push_back(r);
  ASSERT_EQ(posts.size(), 2u);                  // one press per list page, the later first
  EXPECT_NE(posts[0].find("=m1015"), std::string::npos) << posts[0];
  // Both rows of the first page in one press of the delete button before the list.
  for (const char* id : {"=m1000", "=m1001", "cmd_delete="})
    EXPECT_NE(posts[1].find(id), std::string::npos) << posts[1];
  EXPECT_EQ(posts[1].find("=m1002"), std::string::npos) << posts[1];
  s.reset();

  auto again = session();
  ASSERT_TRUE(again && again->login() && again->ensureList());
  EXPECT_EQ(int(again->mailbox.messages.size()), kAliceMessages - 3);
}

TEST_F(Flow, QuickLoginWithinTheReuseAgeFetchesNothing) {
  {
    auto s = session();
    ASSERT_TRUE(s && s->login());
  }
  auto s = session();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->login());
  EXPECT_EQ(fetches(), 0);
  // The first listing works from the kept menu page and cookie jar.
  ASSERT_TRUE(s->ensureList());
  EXPECT_EQ(int(s->mailbox.messages.size()), kAliceMessages);
  EXPECT_EQ(countText(log(), "POST "), 0);
}

TEST_F(Flow, AFailedDownloadMakesTheNextLoginAFullOne) {
  {
    auto s = session();
    ASSERT_TRUE(s && s->login() && s->ensureList());
    int port = site.port;
    site.stop();
    EXPECT_FALSE(s->retrieve(0));
    EXPECT_TRUE(s->log.failed);
    // The log says which step failed.
    EXPECT_EQ(countText(log(), "Download failed: its link on the list page could not be "
                               "followed."), 1) << log();
    ASSERT_TRUE(site.start(work.dir.path, port));
  }
  auto s = session();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->login());
  EXPECT_GT(fetches(), 0);
  EXPECT_EQ(countText(log(), "POST "), 1);
  ASSERT_TRUE(s->ensureList());
  EXPECT_EQ(int(s->mailbox.messages.size()), kAliceMessages);
}

TEST_F(Flow, ASecondConcurrentLoginOfTheAccountIsRefused) {
  auto first = session();
  ASSERT_TRUE(first && first->login());
  EXPECT_FALSE(session());
  first.reset();
  EXPECT_TRUE(session());
}

TEST_F(Flow, AWrongPasswordFailsTheLogin) {
  auto s = session(kUser, "not-the-password");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->login());
  EXPECT_TRUE(s->log.failed);
  // The lines of a failed login go with the domain's failed logins, not the user name.
  EXPECT_FALSE(work.exists("log/" + std::string(kUser) + ".txt"));
  std::string failed = narrow(utf16Text(work.read(failedLoginLogPath("demo.localhost"))));
  EXPECT_NE(failed.find("ERR - "), std::string::npos);
  EXPECT_NE(failed.find(std::string("Address: ") + kUser), std::string::npos);
  EXPECT_FALSE(s->ensureList());
}

TEST_F(Flow, ALoginPageInAFramesetIsFoundInItsSecondFrame) {
  work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/frames") + "\n");
  auto s = session();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->login());
  ASSERT_TRUE(s->ensureList());
  EXPECT_EQ(int(s->mailbox.messages.size()), kAliceMessages);
}

TEST_F(Flow, ALoginLinkIsFollowedToTheForm) {
  work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/?variant=link") + "\n");
  auto s = session();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->login());
}

}  // namespace
