// Where a page's relative addresses point, over fixture pages: the request the agent
// sends for a link, a form, a script navigation or a script source is named in the
// session log (nothing leaves the process).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mq/html/html_engine.h"
#include "mq/web/page_forms.h"
#include "mq/web/page_navigation.h"
#include "tests/flow/page_session.h"

namespace {

// kLoad has no step in act(): a script source is requested while the page is being shown, so its
// request is already in the log.
enum class Act { kLoad, kLink, kForm, kScript };

struct AddressCase {
  const char* name;
  std::string page;
  Act act;
  const char* request;  // as logged
};

class PageAddresses : public PageSessionTest {
 protected:
  // Scans in index order, so a page with several links or forms yields the first one; -1 when the
  // tag is absent.
  int32_t firstNode(int8_t tag) {
    const HtmlDocument& d = session->browser.engine()->doc;
    for (int32_t i = 0; i < d.nodeCount; ++i)
      if (d.nodes[i].tag == tag) return i;
    return -1;
  }
  // The script case calls the page's own go() through a javascript: address, so the assignment to
  // window.location is what gets resolved.
  void act(Act a) {
    Browser& b = session->browser;
    HtmlEngine* e = b.engine();
    FileID answer = kNoFile;
    if (a == Act::kLink) followLink(b, e, firstNode(kTagA));
    else if (a == Act::kForm) submitForm(b, e, firstNode(kTagForm), &answer);
    else if (a == Act::kScript) followUrl(b, e, u"javascript:go()");
  }
};

TEST_F(PageAddresses, BaseElementAndDotSegments) {
  // The base has a path only, so host and port come from the page's address and inbox?p=1 becomes
  // /app/v2/inbox?p=1. Cases without it resolve from the page's folder /mail/v1/:
  // ../auth/./login.jsp drops v1 and the single dot, giving /mail/auth/login.jsp.
  const std::string base = "<html><head><base href=\"/app/v2/\"></head><body>";
  const std::vector<AddressCase> cases = {
      {"link from the base", base + "<a href=\"inbox?p=1\">In</a>", Act::kLink,
       "GET http://127.0.0.1:9/app/v2/inbox?p=1"},
      {"form action from the base", base + "<form method=post action=auth/login.jsp>",
       Act::kForm, "POST http://127.0.0.1:9/app/v2/auth/login.jsp"},
      {"script navigation from the base",
       base + "<script>function go() { window.location = 'next.html' }</script>", Act::kScript,
       "GET http://127.0.0.1:9/app/v2/next.html"},
      {"script source from the base", base + "<script src=\"lib/menu.js\"></script>",
       Act::kLoad, "GET http://127.0.0.1:9/app/v2/lib/menu.js"},
      {"dot segments dropped", "<form method=post action=\"../auth/./login.jsp\">",
       Act::kForm, "POST http://127.0.0.1:9/mail/auth/login.jsp"},
      {"above the root stays at the root", "<a href=\"../../../x\">x</a>", Act::kLink,
       "GET http://127.0.0.1:9/x"},
      {"a GET form's fields go before the action's fragment",
       "<form action=\"find#results\"><input name=q value=a></form>", Act::kForm,
       "GET http://127.0.0.1:9/mail/v1/find?q=a"},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest has already run SetUp once before this body; it runs again so that each case starts
    // from the fixture's set-up state.
    SetUp();
    ASSERT_TRUE(show(c.page, "http://127.0.0.1:9/mail/v1/page.html"));
    act(c.act);
    std::string text = log();
    // The closing newline pins the end of the address, so a request for next.html?x would not pass
    // for next.html.
    EXPECT_NE(text.find(std::string(" - INF - ") + c.request + "\n"), std::string::npos) << text;
  }
}

TEST_F(PageAddresses, FramesPointFromTheBase) {
  ASSERT_TRUE(show("<html><head><base href=\"http://127.0.0.1:9/m/\"></head>"
                   "<frameset><frame src=\"top.html\"><frame src=\"../body.html\"></frameset>"
                   "</html>",
                   "http://127.0.0.1:9/mail/v1/page.html"));
  WStringPtr list(frameUrls(session->browser.engine()));
  ASSERT_TRUE(list);
  std::vector<std::u16string> urls;
  // The list is a run of zero-terminated strings closed by an empty one; length + 1 steps over
  // each terminator to the next string.
  for (const WChar* at = list.get(); *at; at += std::char_traits<char16_t>::length(at) + 1)
    urls.emplace_back(at);
  EXPECT_EQ(urls, (std::vector<std::u16string>{u"http://127.0.0.1:9/m/top.html",
                                               u"http://127.0.0.1:9/body.html"}));
}

}  // namespace
