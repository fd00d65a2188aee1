// The list pages of the demo web-mail site read through a real agent session, the
// fetch tool and the script compiler of the installation folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "mq/agent/agent_list_session.h"
#include "mq/agent/agent_session.h"
#include "mq/core/file_registry.h"
#include "mq/html/html_engine.h"
#include "mq/list/list_rows.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "tests/agent/agent_fixture.h"
#include "tests/agent/demo_site.h"

namespace {

class DemoInbox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site.start(work.dir.path));
    work.installShipped();
    work.write("def/entry.ini", "[generic]\ndemo.localhost=" + site.url("/") + "\n");
    ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
    ASSERT_TRUE(session.ready());
  }

  // The web login up to the menu page, whose inbox link the account then knows.
  void reachMenu() {
    ASSERT_TRUE(followUrl(session.browser, session.browser.engine(), session.site.startUrl.get()));
    int32_t form = -1, button = -1;
    ASSERT_TRUE(fillLoginForm(session.browser, session.browser.engine(), &form));
    ASSERT_TRUE(findLoginButton(session.site, session.browser.engine(), form, &button));
    ASSERT_TRUE(clickElement(session.browser, session.browser.engine(), button));
    const HtmlDocument* doc = &session.browser.engine()->doc;
    HitList* inbox = findLinksByText(doc, session.site.pattern(kSlotInbox), 0, doc->nodeCount - 1);
    ASSERT_NE(inbox, nullptr);
    int32_t link = firstLinkWithHref(session.browser.engine(), inbox);
    freeHitList(inbox);
    ASSERT_GT(link, 0);
    session.site.record.setWord(kAccountInbox, uint32_t(link));
    ASSERT_TRUE(FileRegistry::bindMenuPage(session.site.userName, session.browser.page));
  }

  std::vector<ListRecord> list(int maxPages) {
    FileID file = kNoFile;
    EXPECT_TRUE(listInbox(session, maxPages, &file));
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
  EXPECT_GE(int(session.mailbox.listPages.size()), 3);
  EXPECT_FALSE(session.log.failed);
  std::set<std::pair<uint32_t, uint32_t>> ids;
  for (const ListRecord& r : rows) {
    ids.insert({r.check[0], r.check[1]});
    EXPECT_GE(r.checkBox, 0);
    EXPECT_NE(r.page, kNoFile);
  }
  EXPECT_EQ(ids.size(), rows.size());
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].page, session.mailbox.listPages[k / 10]) << k;
}

TEST_F(DemoInbox, StopsAtThePageLimit) {
  reachMenu();
  EXPECT_EQ(list(2).size(), 20u);
  EXPECT_EQ(int(session.mailbox.listPages.size()), 2);
}

TEST_F(DemoInbox, WithoutAMenuPageThereIsNoListing) {
  FileID file = kNoFile;
  EXPECT_FALSE(listInbox(session, 10, &file));
  EXPECT_EQ(file, kNoFile);
}

// DATE_IN_LINK is read from the service's definitions at setup, in their lookup order.
TEST_F(DemoInbox, DateInLinkOptionOfTheService) {
  EXPECT_FALSE(AgentListSession(session, 10).dateInLink());
  work.write("def/patch/demo.localhost.ini", "[demo.localhost]\nDATE_IN_LINK=True\n");
  EXPECT_FALSE(AgentListSession(session, 10).dateInLink());   // not before the next setup
  ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
  EXPECT_TRUE(AgentListSession(session, 10).dateInLink());
  work.write("def/patch/demo.localhost.ini", "[generic]\nDATE_IN_LINK=yes\n");
  ASSERT_TRUE(session.setup("alice@demo.localhost", "secret-alice"));
  EXPECT_FALSE(AgentListSession(session, 10).dateInLink());
}

}  // namespace
