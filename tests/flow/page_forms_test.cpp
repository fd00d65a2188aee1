// Login forms and forms without an action as browsers read them, over fixture pages:
// the request the agent sends is named in the session log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crc32.h"
#include "mq/html/html_engine.h"
#include "mq/script/js_convert.h"
#include "mq/web/page_forms.h"
#include "tests/flow/page_session.h"
#include "pgf/pgf_constants.h"

namespace {

// Loads small login pages into a session, presses the login button and compares the request named
// in the session log with the expected one. The two table tests build each page with loginPage,
// load it with show, act through pressLogin and then read log(), calling SetUp again for each case
// so that it starts with a new session. The other tests call submitForm directly or read a global
// that a page script set. In loginPage the user and password inputs precede the extra controls, so
// a pressed button's own pair ends the query.
std::string loginPage(const std::string& formTag, const std::string& controls) {
  return "<html><body>" + formTag +
         "<input type=text name=user><input type=password name=pass>" + controls +
         "</form></body></html>";
}

class PageForms : public PageSessionTest {
 protected:
  // Fills the login form, finds its button and presses it; the button's node or -1.
  int32_t pressLogin() {
    // Asked for on each press because SetUp replaces the session and the engine with it; a pointer
    // kept from an earlier case would dangle.
    HtmlEngine* e = session->browser.engine();
    int32_t form = -1, button = -1;
    // Without a form to fill or a button to press it returns before the click, so -1 also means
    // that this press sent nothing.
    if (!fillLoginForm(session->browser, e, &form)) return -1;
    if (!findLoginButton(session->site, e, form, &button)) return -1;
    // The result is ignored: without a fetch tool the request fails even when the form was put
    // together correctly, so the callers judge by the log.
    clickElement(session->browser, e, button);
    return button;
  }
};

int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct LoginCase {
  const char* name;
  std::string page;
  const char* request;   // the logged request, null: no button is found
};

TEST_F(PageForms, LoginButtonsOfEveryKind) {
  const char* post = "<form method=post action=login>";
  // The queries show which button was pressed: of Help (a=1) and Log in (b=2) only b=2 is sent,
  // after user and pass. The user is "ann", the part of the session's address before the @, and
  // the log shows the password as ***. The last two cases depend on the page URL given to show
  // below: its ?x=1 is kept, its #top is dropped.
  const std::vector<LoginCase> cases = {
      {"button only", loginPage(post, "<button type=submit>Log in</button>"),
       "POST http://127.0.0.1:9/login"},
      {"button without type", loginPage(post, "<button>Sign in</button>"),
       "POST http://127.0.0.1:9/login"},
      {"pressed button is sent", loginPage("<form action=login>",
                                           "<button name=act value=go>Log in</button>"),
       "GET http://127.0.0.1:9/login?user=ann&pass=***&act=go"},
      {"of two the matching one", loginPage("<form action=login>",
                                            "<button name=a value=1>Help</button>"
                                            "<button name=b value=2>Log in</button>"),
       "GET http://127.0.0.1:9/login?user=ann&pass=***&b=2"},
      {"disabled button is no button", loginPage(post, "<button disabled>Log in</button>"),
       nullptr},
      {"reset button is no button", loginPage(post, "<button type=reset>Log in</button>"),
       nullptr},
      {"no action: the page itself", loginPage("<form method=post>", "<button>Log in</button>"),
       "POST http://127.0.0.1:9/folder?x=1"},
      {"empty action", loginPage("<form action=\"\">", "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/folder?x=1&user=ann&pass=***"},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already run SetUp once; this call replaces the session but keeps the
    // work folder, which is why SetUp links the compiler only if the link is not there yet.
    SetUp();
    ASSERT_TRUE(show(c.page, "http://127.0.0.1:9/folder?x=1#top"));
    int32_t button = pressLogin();
    std::string text = log();
    if (!c.request) {
      EXPECT_EQ(button, -1);
      continue;
    }
    EXPECT_GE(button, 0);
    // The level before and the line break after the request make this a match of the whole
    // request: one with a further "&b=2" at its end would not pass for one without it.
    EXPECT_NE(text.find(std::string(" - INF - ") + c.request + "\n"), std::string::npos) << text;
  }
}

// The onsubmit of the form and the onclick of its button run before the agent's press,
// with the form or the button as "this"; false from either cancels the press, and then
// only what the handler did itself is followed.
TEST_F(PageForms, SubmitHandlersRunFirstAndMayCancel) {
  const char* get = "<form name=f action=login>";
  // Only a real false cancels: 0 does not, and neither does a handler that throws before it
  // reaches its return. Changes made by a handler show in the request, so "ann" becomes "xann",
  // and a button named go turns the action into "by-go" while still adding its own go=Login. A
  // script's submit() does not run onsubmit, so the "return false" there has no effect.
  const std::vector<LoginCase> cases = {
      {"onsubmit fills a field through this",
       loginPage("<form action=login onsubmit=\"this.user.value = 'x' + this.user.value\">",
                 "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/login?user=xann&pass=***"},
      {"onsubmit returning false sends nothing",
       loginPage("<form action=login onsubmit=\"return false\">", "<input type=submit value=Login>"),
       nullptr},
      {"onsubmit returning 0 still sends",
       loginPage("<form action=login onsubmit=\"return 0\">", "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/login?user=ann&pass=***"},
      {"onsubmit that submits itself and cancels: sent once, its new action",
       loginPage("<form action=login onsubmit=\"this.action = 'other'; this.submit(); return false\">",
                 "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/other?user=ann&pass=***"},
      {"onsubmit that moves elsewhere",
       loginPage("<form action=login onsubmit=\"location.href = 'moved.html'; return false\">",
                 "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/moved.html"},
      {"onsubmit that throws lets the form go",
       loginPage("<form action=login onsubmit=\"undefinedFunction(); return false\">",
                 "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/login?user=ann&pass=***"},
      {"button onclick returning false sends nothing",
       loginPage(get, "<input type=submit value=Login onclick=\"return false\">"), nullptr},
      {"button onclick sees itself and its form",
       loginPage(get, "<input type=submit name=go value=Login "
                      "onclick=\"this.form.action = 'by-' + this.name\">"),
       "GET http://127.0.0.1:9/by-go?user=ann&pass=***&go=Login"},
      {"button onclick that submits by script skips onsubmit",
       loginPage("<form action=login onsubmit=\"return false\">",
                 "<input type=button value=Login onclick=\"this.form.submit()\">"),
       "GET http://127.0.0.1:9/login?user=ann&pass=***"},
      {"a field a script disabled is not sent",
       loginPage("<form action=login onsubmit=\"this.pass.disabled = true\">",
                 "<input type=submit value=Login>"),
       "GET http://127.0.0.1:9/login?user=ann"},
      {"method set by script", loginPage("<form action=login onsubmit=\"this.method = 'post'\">",
                                         "<input type=submit value=Login>"),
       "POST http://127.0.0.1:9/login"},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_TRUE(show(c.page, "http://127.0.0.1:9/folder"));
    // A button must be found in every case of this table, also where nothing is to be sent, and an
    // input of type button counts as one if its value fits.
    ASSERT_GE(pressLogin(), 0);
    std::string text = log();
    // Here a null request means that the press was cancelled, not that no button was found.
    // Looking for GET is enough, since the forms of these cases set no method, and the log must
    // also say that the press went nowhere.
    if (!c.request) {
      EXPECT_EQ(text.find(" - INF - GET http://127.0.0.1:9/login"), std::string::npos) << text;
      EXPECT_NE(text.find("went nowhere"), std::string::npos) << text;
      continue;
    }
    EXPECT_NE(text.find(std::string(" - INF - ") + c.request + "\n"), std::string::npos) << text;
    // Exactly one request in all: a handler that submits the form itself and then returns false
    // must not have the press send it a second time. The count relies on the log holding no
    // requests of earlier cases.
    EXPECT_EQ(countOf(text, " - INF - GET ") + countOf(text, " - INF - POST "), 1) << text;
  }
}

TEST_F(PageForms, AFormThatCannotBeSentSaysWhy) {
  ASSERT_TRUE(show("<html><body><form method=post action=up encode=multipart/form-data>"
                   "<input name=f></form></body></html>"));
  FileID answer = kNoFile;
  EXPECT_FALSE(submitForm(session->browser, session->browser.engine(), 1, &answer));
  // The page has a single form, reached by 1 above, so 5 stands for a form that does not exist.
  // Both calls return false, and only the log tells the two reasons apart.
  EXPECT_FALSE(submitForm(session->browser, session->browser.engine(), 5, &answer));
  std::string text = log();
  EXPECT_NE(text.find(" - ERR - A form could not be sent: multipart/form-data is not supported."),
            std::string::npos) << text;
  EXPECT_NE(text.find(" - ERR - A form could not be sent: no such form on the page."),
            std::string::npos) << text;
}

}  // namespace

// The page's navigator reports the User-Agent the session fetches with.
TEST_F(PageForms, NavigatorTellsTheSessionsUserAgent) {
  // An empty setting stands for the built-in agent, pgf::kUserAgent; any other text must reach the
  // script unchanged.
  struct Case { const char* setting; const char* agent; };
  const Case cases[] = {
      {"", pgf::kUserAgent},
      {"Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)",
       "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)"},
  };
  for (const Case& c : cases) {
    // Set before show, because the page's script reads navigator.userAgent while the page loads.
    // The session is shared by both cases, so the second load must see the new setting.
    session->site.userAgent = c.setting;
    ASSERT_NE(show("<script>ua = navigator.userAgent</script><br>"), kNoFile) << c.setting;
    // The script assigns ua without declaring it, which makes it a property of the global object,
    // where it is looked up by the hash of its name.
    JSNode* ua = findByName(session->browser.engine()->globalObject, nameHash(u"ua"));
    ASSERT_NE(ua, nullptr) << c.setting;
    WStringPtr text(toText(ua));
    ASSERT_NE(text.get(), nullptr) << c.setting;
    EXPECT_EQ(narrow(std::u16string(text.get())), c.agent) << c.setting;
  }
}
