// Cookies a page's script sets reach the site with the next request, through the
// session's jar and the real fetch tool; HttpOnly cookies stay out of the scripts'
// sight and out of their reach.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mq/agent/agent_session.h"
#include "mq/html/html_engine.h"
#include "mq/html/html_queries.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "tests/agent/agent_fixture.h"
#include "tests/flow/flow_site.h"

namespace {

bool pageHasText(const HtmlEngine* e, const std::string& text) {
  for (int32_t i = 0; i < e->doc.nodeCount; ++i)
    if (e->doc.nodes[i].tag == kTagString &&
        narrow(poolText(&e->doc, e->doc.nodes[i].data)) == text)
      return true;
  return false;
}

TEST(PageCookies, ScriptCookiesReachTheNextRequest) {
  AgentWorkDir work;
  FlowSite site;
  ASSERT_TRUE(site.start(work.dir.path, 0, "tests/flow/cookie_site.py", "cookie"));
  work.installShipped();
  work.write("def/entry.ini", "[generic]\ncookies.localhost=" + site.url("/start") + "\n");
  AgentSession session;
  ASSERT_TRUE(session.setup("ann@cookies.localhost", "pw") && session.ready());
  HtmlEngine* e = session.browser.engine();
  std::string start = site.url("/start");
  std::u16string wide(start.begin(), start.end());
  ASSERT_TRUE(followUrl(session.browser, e, wide.c_str()));
  // The script saw its own cookie, not the HttpOnly one, and could not replace it.
  EXPECT_TRUE(pageHasText(e, "seen: js=1")) << narrow(utf16Text(work.read("log/ann@cookies.localhost.txt")));
  int32_t button = -1;
  for (int32_t i = 0; i < e->doc.nodeCount && button < 0; ++i)
    if (isInputOfType(&e->doc, i, kInputSubmit)) button = i;
  ASSERT_GE(button, 0);
  ASSERT_TRUE(clickElement(session.browser, e, button));
  std::vector<std::string> records = site.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "/start []");
  // The onsubmit's cookie too: it ran before the request was made.
  EXPECT_EQ(records[1], "/next [sid=7; js=1; sent=x]");
}

}  // namespace
