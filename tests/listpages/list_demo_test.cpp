// The list pages of the demo web-mail site read through a real agent session, the
// fetch tool and the script compiler of the installation folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "mq/agent/agent_session.h"
#include "mq/agent/file_registry.h"
#include "mq/agent/list_rows.h"
#include "mq/agent/list_session.h"
#include "mq/agent/page_forms.h"
#include "mq/agent/page_navigation.h"
#include "mq/html/html_engine.h"
#include "tests/agent/agent_fixture.h"
#include "tests/agent/demo_site.h"

namespace {

class DemoInbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site.start(work.dir.path));
    work.linkFromDist("exe");
    work.linkFromDist("charset");
    std::string dist = std::getenv("DIST");
    std::filesystem::copy_file(dist + "/def/dic.ini", work.dir.file("def/dic.ini"));
    std::filesystem::copy_file(dist + "/def/error.ini", work.dir.file("def/error.ini"));
    work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/") + "\n");
    ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
    ASSERT_TRUE(attachMainEngine(&session));
  }

  // The web login up to the menu page, whose inbox link the account then knows.
  void reachMenu() {
    ASSERT_TRUE(followUrl(&session, session.engine, session.startUrl));
    int32_t form = -1, button = -1;
    ASSERT_TRUE(fillLoginForm(&session, session.engine, false, &form));
    ASSERT_TRUE(findLoginButton(&session, session.engine, form, &button));
    ASSERT_TRUE(clickElement(&session, session.engine, button));
    const HtmlDocument* doc = &session.engine->doc;
    HitList* inbox = findLinksByText(doc, session.pattern(kSlotInbox), 0, doc->nodeCount - 1);
    ASSERT_NE(inbox, nullptr);
    int32_t link = firstLinkWithHref(&session, session.engine, inbox);
    freeHitList(inbox);
    ASSERT_GT(link, 0);
    session.setAccountWord(kAccountInbox, uint32_t(link));
    ASSERT_TRUE(FileRegistry::bindMenuPage(session.userName, session.currentPage));
  }

  std::vector<ListRecord> list(int maxPages) {
    FileID file = kNoFile;
    EXPECT_TRUE(listInbox(&session, maxPages, &file));
    std::vector<ListRecord> out;
    FILE* f = openScratchFile(file, "rb");
    ListRecord r;
    while (f && readListRecord(f, &r)) out.push_back(r);
    if (f) std::fclose(f);
    deleteScratchFile(file);
    return out;
  }

  AgentWorkDir work;
  DemoSite site;
  AgentSession session;
};

TEST_F(DemoInbox, ReadsEveryPageOfTheInbox) {
  reachMenu();
  std::vector<ListRecord> rows = list(10);
  EXPECT_EQ(rows.size(), 23u);        // alice's 23 messages, ten to a page
  // The shipped next-page pattern also matches the "Folders" link ("Older") on the
  // last page, so the walk may visit the menu once more; that page holds no list.
  EXPECT_GE(session.listPageCount, 3);
  EXPECT_FALSE(session.failed);
  std::set<std::pair<uint32_t, uint32_t>> ids;
  for (const ListRecord& r : rows) {
    ids.insert({r.check[0], r.check[1]});
    EXPECT_GE(r.checkBox, 0);
    EXPECT_NE(r.page, kNoFile);
  }
  EXPECT_EQ(ids.size(), rows.size());
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].page, session.listPages[k / 10]) << k;
}

TEST_F(DemoInbox, StopsAtThePageLimit) {
  reachMenu();
  EXPECT_EQ(list(2).size(), 20u);
  EXPECT_EQ(session.listPageCount, 2);
}

TEST_F(DemoInbox, WithoutAMenuPageThereIsNoListing) {
  FileID file = kNoFile;
  EXPECT_FALSE(listInbox(&session, 10, &file));
  EXPECT_EQ(file, kNoFile);
}

// DATE_IN_LINK is read from the service's definitions at setup, in their lookup order.
TEST_F(DemoInbox, DateInLinkOptionOfTheService) {
  EXPECT_FALSE(AgentListSession(&session, 10).dateInLink());
  work.write("def/patch/demo.localhost.ini", "[demo.localhost]\nDATE_IN_LINK=True\n");
  EXPECT_FALSE(AgentListSession(&session, 10).dateInLink());   // not before the next setup
  ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
  EXPECT_TRUE(AgentListSession(&session, 10).dateInLink());
  work.write("def/patch/demo.localhost.ini", "[generic]\nDATE_IN_LINK=yes\n");
  ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
  EXPECT_FALSE(AgentListSession(&session, 10).dateInLink());
}

}  // namespace
