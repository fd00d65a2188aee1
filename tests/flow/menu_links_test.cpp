// The menu page the login leads to, as a table of fixture pages: inbox and trash links,
// a menu without a trash link, and folder links followed, through the page cache, to
// another page or back to the one shown.
#include <gtest/gtest.h>

#include <string>

#include "mq/agent/agent_flow_steps.h"
#include "mq/agent/agent_session.h"
#include "mq/core/account_record.h"
#include "mq/core/file_registry.h"
#include "tests/flow/page_session.h"

namespace {

constexpr const char* kOtherUrl = "http://127.0.0.1:9/folders";

enum class Trash { kLink, kNone, kUnbound };

struct MenuCase {
  const char* name;
  const char* shown;    // the page the login led to (at kPageUrl)
  const char* other;    // the page at kOtherUrl, or null
  bool found;
  Trash trash;
  const char* logged;   // a line the log must hold, or null
  const char* absent;   // a line it must not hold, or null
};

const MenuCase kCases[] = {
    {"inboxAndTrash",
     "<a href=\"inbox\">Inbox</a> <a href=\"trash\">Trash</a>", nullptr, true, Trash::kLink,
     nullptr, "no trash link"},
    {"inboxWithoutTrash",
     "<a href=\"inbox\">Inbox</a> <a href=\"sent\">Sent</a>", nullptr, true, Trash::kNone,
     "The menu page has no trash link; deleted mail is not moved to a trash.", nullptr},
    {"folderLinkToTheMenu",
     "<a href=\"folders\">Folders</a>", "<a href=\"inbox\">Inbox</a>", true, Trash::kNone,
     nullptr, "Dead end"},
    {"folderLinkBackToThePageShown",
     "<a href=\"folder\">Folders</a>", nullptr, false, Trash::kUnbound,
     "Dead end: the followed link leads back to the page shown (http://127.0.0.1:9/folder).",
     nullptr},
    {"mailLinkBackToThePageShown",
     "<a href=\"folder\">Mail</a>", nullptr, false, Trash::kUnbound,
     "Dead end: the followed link leads back to the page shown (http://127.0.0.1:9/folder).",
     nullptr},
};

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A page as the cache holds it: a GET of its URL is answered from the registry.
void cache(FileID page, const std::string& url) {
  EXPECT_TRUE(FileRegistry::registerPage(wide(kPageUser).c_str(), wide(url).c_str(), page));
}

class MenuLinks : public PageSessionTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuLinks, BindOrSayWhy) {
  const MenuCase& c = GetParam();
  if (c.other) cache(resultFile(std::string("<html><body>") + c.other + "</body></html>", kOtherUrl),
                     kOtherUrl);
  FileID shown = show(std::string("<html><body>") + c.shown + "</body></html>");
  ASSERT_NE(shown, kNoFile);
  cache(shown, kPageUrl);

  EXPECT_EQ(findMenuLinks(*session), c.found) << log();
  uint32_t trash = session->site.record.word(kAccountTrash);
  switch (c.trash) {
    case Trash::kLink: EXPECT_NE(trash, 0u); EXPECT_NE(trash, kNoTrashLink); break;
    case Trash::kNone: EXPECT_EQ(trash, kNoTrashLink); break;
    case Trash::kUnbound: EXPECT_TRUE(trash == 0u || trash == kNoTrashLink); break;
  }
  EXPECT_EQ(session->site.record.word(kAccountInbox) != 0, c.found);
  if (c.logged) {
    EXPECT_NE(log().find(c.logged), std::string::npos) << log();
  }
  if (c.absent) {
    EXPECT_EQ(log().find(c.absent), std::string::npos) << log();
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, MenuLinks, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
