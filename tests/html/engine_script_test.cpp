// Pages whose scripts run through the real compiler and write into the page.
#include "tests/html/engine_fixture.h"

#include "mq/html/html_handlers.h"
#include "mq/html/html_queries.h"
#include "mq/html/html_submission.h"
#include "mq/text/regex.h"
#include "pgf/pgf_constants.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Keeps the lines that begin with ERR. Calling rfind with position 0 tests the prefix alone, so a
// line with ERR further in is left out. Tests compare the result with an empty list rather than
// checking a count, so a failure prints the offending lines.
std::vector<std::string> errorsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind("ERR", 0) == 0) out.push_back(l);
  return out;
}

// Markup given to document.write must become ordinary nodes, linked to their form and reachable
// from scripts, just as if it had stood in the page source.
TEST_F(EngineTest, WrittenFormIsParsedAndRegistered) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<br><script>document.write(\"<form name=f><input name=x value=1></form>\")"
                   "</script><br>"));
  // The written nodes land between the script's opening and closing tags, at the place where the
  // script ran, not after the end of the page.
  EXPECT_EQ(tags(), "br script form input /form /script br");
  int32_t form = firstNode(kTagForm), input = firstNode(kTagInput);
  // A form node's data is its own index, and a control's data is the index of the form it belongs
  // to. This link ties an input to its form.
  EXPECT_EQ(engine->doc.nodes[form].data, form);
  EXPECT_EQ(engine->doc.nodes[input].data, form);
  EXPECT_EQ(property(input, "value"), "1");
  EXPECT_EQ(property(input, "name"), "x");
  // Looking the form up as an element and as a form must give the same object. Two separate
  // objects would let a script's change through one be missed through the other.
  EXPECT_EQ(elementObject(engine, form), formObject(engine, form));
  EXPECT_EQ(errorsOf(logLines()), std::vector<std::string>{});
}

// The arguments are turned into text and joined with nothing between them: the number 1, the
// string a and the boolean true give 1atrue. A bare write without document in front also reaches
// the page.
TEST_F(EngineTest, DocumentWriteConvertsItsArguments) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script>document.write(1, \"a\", true); document.writeln(\"x\");"
                   "write(\"<br>bare<br>\")</script><br>"));
  EXPECT_EQ(texts(), "1atrue|bare");
}

// A block in another script language is neither run nor shown as text, while the JavaScript block
// runs although its code is wrapped in an HTML comment. The noscript content counts as page text
// even with scripts running.
TEST_F(EngineTest, ScriptLanguagesAndWrappers) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script language=\"VBScript\">document.write(\"vb<br>\")</script>"
                   "<script language=\"JavaScript1.2\"><!--\ndocument.write(\"js<br>\")\n//--></script>"
                   "<noscript>no scripts</noscript><br>"));
  EXPECT_EQ(texts(), "js|no scripts");
}

TEST_F(EngineTest, WrittenTextThatWritesIsParsedAgain) {
  REQUIRE_COMPILER();
  // The inner script tags are split into two strings so that the parser does not take the closing
  // one as the end of the outer script. Joined at run time, they form a script inside the written
  // text.
  ASSERT_TRUE(load("<script>document.write(\"<b>1</b><scr\" + \"ipt>document.write('2<br>')"
                   "</scr\" + \"ipt>3<br>\")</script><br>"));
  // The inner script's 2 has to appear where that script stood, before the 3 that follows it in
  // the same written string. Parsing the written text to its end before running the inner script
  // would give another order.
  EXPECT_EQ(texts(), "1|2|3");
}

// Reads the values the engine supplies for the browser, window and document. Plain names such as
// appName and language work without navigator in front, and domain and URL come from the address
// given to load.
TEST_F(EngineTest, HostValues) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script>"
                   "ua = navigator.userAgent; app = appName; w = window.innerWidth;"
                   "h = window.innerHeight; bg = document.bgColor; rs = document.readyState;"
                   "dom = document.domain; url = document.URL; java = navigator.javaEnabled();"
                   "taint = navigator.taintEnabled(); closed = window.closed;"
                   "conf = window.confirm(\"sure?\"); cs = document.charset; lang = language;"
                   "title = document.title; dx = window.dialogLeft; minor = appMinorVersion;"
                   "</script><br>",
                   "http://mail.example/box/list.cgi"));
  struct Case { const char* name; const char* value; };
  const Case cases[] = {
      {"ua", pgf::kUserAgent},
      {"app", "Microsoft Internet Explorer"},
      {"w", "480"}, {"h", "640"}, {"bg", "#FFFFFF"}, {"rs", "complete"},
      {"dom", "mail.example"}, {"url", "http://mail.example/box/list.cgi"},
      {"java", "false"}, {"taint", "true"}, {"closed", "false"}, {"conf", "undefined"},
      {"cs", ""}, {"lang", "en"}, {"title", ""}, {"dx", "100"}, {"minor", "0"},
  };
  // The variables are compared as text, so numbers and booleans stand in the table as strings, and
  // a call without a result shows as undefined.
  for (const Case& c : cases) EXPECT_EQ(global(c.name), c.value) << c.name;
}

TEST_F(EngineTest, NavigatorFollowsTheFetchUserAgent) {
  REQUIRE_COMPILER();
  struct Case { const char* setting; const char* agent; const char* version; const char* major; };
  // An empty setting falls back to the built-in agent. The version is what follows the first
  // slash: Opera/7.54 gives 7.54 and so on, which parseInt cuts to 7. Without a slash the whole
  // text is the version, so NoProduct parses to NaN.
  const Case cases[] = {
      {"", pgf::kUserAgent, pgf::kUserAgent + std::strlen("Mozilla/"), "4"},
      {"Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7) Gecko/20040707",
       "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7) Gecko/20040707",
       "5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.7) Gecko/20040707", "5"},
      {"Opera/7.54 (Windows NT 5.1; U)", "Opera/7.54 (Windows NT 5.1; U)",
       "7.54 (Windows NT 5.1; U)", "7"},
      {"NoProduct", "NoProduct", "NoProduct", "NaN"},
  };
  for (const Case& c : cases) {
    // The setting has to be in place before load, because the script reads navigator while the
    // page is being loaded.
    engine->userAgent = c.setting;
    ASSERT_TRUE(load("<script>ua = window.navigator.userAgent; av = navigator.appVersion;"
                     "major = parseInt(navigator.appVersion); app = navigator.appName;"
                     "kind = typeof parseInt(appVersion)</script><br>"))
        << c.setting;
    EXPECT_EQ(global("ua"), c.agent) << c.setting;
    EXPECT_EQ(global("av"), c.version) << c.setting;
    EXPECT_EQ(global("major"), c.major) << c.setting;
    // The browser name does not follow the setting; it stays the same for the four agents.
    EXPECT_EQ(global("app"), "Microsoft Internet Explorer") << c.setting;
    // NaN is of type number too, so this holds even for the agent that has no version digits.
    EXPECT_EQ(global("kind"), "number") << c.setting;
  }
  // Pages of this kind often look for the MSIE token to choose their code path, so the built-in
  // agent has to carry it.
  EXPECT_NE(std::string(pgf::kUserAgent).find("MSIE 6"), std::string::npos);
}

// With a single page and no frames, top, parent and self must be one and the same object, because
// scripts compare them to find out whether they run inside a frame.
TEST_F(EngineTest, WindowNamesTheTopLevelPage) {
  REQUIRE_COMPILER();
  struct Case { const char* expression; const char* value; };
  const Case cases[] = {
      {"top == self", "true"},
      {"parent == self", "true"},
      {"top == parent", "true"},
      {"window.window == window", "true"},
      {"window.document == document", "true"},
      {"window.navigator == navigator", "true"},
      {"window.navigator.appName", "Microsoft Internet Explorer"},
      {"self.document.title", ""},
      {"parent.document.title", ""},
      {"window.document.URL", "http://mail.example/box/"},
      {"screen.width", "1024"},
      {"screen.height", "768"},
      {"screen.colorDepth", "32"},
      {"window.screen.width", "1024"},
      {"window.screen == screen", "true"},
      {"screen.availWidth", "1024"},
  };
  // Each expression gets a page of its own, so an expression that fails cannot disturb the next,
  // and the message names the one at fault.
  for (const Case& c : cases) {
    ASSERT_TRUE(load(std::string("<script>v = String(") + c.expression + ")</script><br>"))
        << c.expression;
    EXPECT_EQ(global("v"), c.value) << c.expression;
  }
  EXPECT_EQ(errorsOf(logLines()), std::vector<std::string>{});
}

// Splits the page address into the parts of location, one load per address, and compares each part
// with the table.
TEST_F(EngineTest, LocationParts) {
  REQUIRE_COMPILER();
  const char* script =
      "<script>p = location.protocol; host = location.host; hn = location.hostname;"
      "port = location.port; path = location.pathname; q = location.search;"
      "frag = location.hash; href = window.location.href;</script><br>";
  // As browsers give them: the scheme with its colon, no default port, "/" for an
  // address without path, empty texts for a bare "?" or "#".
  struct Case {
    const char* url; const char* protocol; const char* host; const char* port;
    const char* path; const char* query; const char* hash;
  };
  // A port that is the scheme's default, 80 for http and 443 for https, is missing from both host
  // and port, while 8080 shows in both. The host is put in lower case, and a user name and
  // password before it are left out.
  const Case cases[] = {
      {"http://mail.example:8080/box/list.cgi?id=3#top", "http:", "mail.example:8080", "8080",
       "/box/list.cgi", "?id=3", "#top"},
      {"http://mail.example/box/list.cgi", "http:", "mail.example", "", "/box/list.cgi", "", ""},
      {"https://Mail.Example:443/box/list.cgi?id=3", "https:", "mail.example", "", "/box/list.cgi",
       "?id=3", ""},
      {"http://user:pw@mail.example:80", "http:", "mail.example", "", "/", "", ""},
      {"http://mail.example/a?#", "http:", "mail.example", "", "/a", "", ""},
      {"ftp://files.example/pub/", "ftp:", "files.example", "", "/pub/", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(script, c.url)) << c.url;
    EXPECT_EQ(global("p"), c.protocol) << c.url;
    EXPECT_EQ(global("host"), c.host) << c.url;
    EXPECT_EQ(global("port"), c.port) << c.url;
    EXPECT_EQ(global("path"), c.path) << c.url;
    EXPECT_EQ(global("q"), c.query) << c.url;
    EXPECT_EQ(global("frag"), c.hash) << c.url;
    // The whole address comes back exactly as it was given to load, with its capitals, default
    // port and user part, although the single parts are normalised.
    EXPECT_EQ(global("href"), c.url);
  }
  // The first address is loaded again because the globals now hold the parts of the last one. It
  // has a port, so it shows that hostname leaves out the 8080 which host keeps.
  ASSERT_TRUE(load(script, cases[0].url));
  EXPECT_EQ(global("hn"), "mail.example");
  EXPECT_EQ(global("path"), "/box/list.cgi");
  EXPECT_EQ(global("frag"), "#top");
}

// Assigning to location, to its href or to document.location, and calling assign or replace, all
// end in the same request: the engine does not load the new page itself but notes the wish for its
// caller.
TEST_F(EngineTest, LocationWritesRequestNavigation) {
  REQUIRE_COMPILER();
  const char* scripts[] = {
      "location.href = \"next.cgi\"",
      "window.location = \"next.cgi\"",
      "document.location = \"next.cgi\"",
      "location.assign(\"next.cgi\")",
      "location.replace(\"next.cgi\")",
  };
  for (const char* s : scripts) {
    ASSERT_TRUE(load(std::string("<script>") + s + "</script><br>")) << s;
    EXPECT_EQ(engine->navigation, kNavGoTo) << s;
    // The address is kept as the script wrote it, still relative; it is not joined with the page's
    // address at this point.
    EXPECT_EQ(narrowOf(engine->navigationUrl), "next.cgi") << s;
  }
}

// Timers run after the page's scripts, in the order of their delays; a function
// timer runs its function; setInterval runs once; a cleared timer and one too far
// off never run.
TEST_F(EngineTest, TimersRunAfterThePageInDelayOrder) {
  REQUIRE_COMPILER();
  // By time: the script itself adds p, the timer without a delay adds 0, the one at 50 was
  // cleared, f runs at 100 and starts another for 110, then come b at 200 and i at 300. The one at
  // 1800000 ms, half an hour, is too far off.
  ASSERT_TRUE(load("<script>var log = '';"
                   "function f() { log += 'f'; setTimeout(\"log += 'n'\", 10); }"
                   "a = setTimeout(\"log += 'b'\", 200); b = window.setTimeout(f, 100);"
                   "c = setTimeout(\"log += 'x'\", 50); clearTimeout(c);"
                   "setInterval(\"log += 'i'\", 300); setTimeout(\"log += 'late'\", 1800000);"
                   "setTimeout(\"log += '0'\"); log += 'p';</script><br>"));
  EXPECT_EQ(global("log"), "p0fnbi");
  // Timer numbers start at 1 and go up in the order of the calls. Starting above 0 keeps a timer
  // number true in a script's condition.
  EXPECT_EQ(global("a"), "1");
  EXPECT_EQ(global("b"), "2");
  EXPECT_EQ(engine->navigation, kNavNone);
}

// A portal's redirect: the location change a timer makes is the page's navigation,
// and the timers after it do not run.
TEST_F(EngineTest, TimerLocationChangeIsTheNavigation) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script>setTimeout(\"location.replace('login.html')\", 0);"
                   "setTimeout(\"location = 'other.html'\", 10);</script><br>",
                   "http://portal.example/"));
  // Had the second timer run, its address would have replaced the first, so finding login.html
  // here shows that the queue stopped.
  EXPECT_EQ(engine->navigation, kNavGoTo);
  EXPECT_EQ(narrowOf(engine->navigationUrl), "login.html");
}

TEST_F(EngineTest, SubmitClickRunsOnclickFirst) {
  REQUIRE_COMPILER();
  // The click on the submit button only notes the submission, and the script goes on: the lines
  // after it still run and fill t, ty and fn.
  ASSERT_TRUE(load("<form name=f action=login.cgi><input type=text name=user>"
                   "<input type=submit name=go onclick=\"clicked = 1\"></form>"
                   "<script>r = document.f.go.click(); t = document.f.user.click();"
                   "ty = document.f.go.type; ff = document.f.go.form; fn = ff.name;</script><br>"));
  EXPECT_EQ(global("clicked"), "1");
  EXPECT_EQ(global("r"), "true");
  // Clicking a text field has nothing to press, so click() reports false, whereas the submit
  // button reports true.
  EXPECT_EQ(global("t"), "false");
  EXPECT_EQ(global("ty"), "submit");
  EXPECT_EQ(global("fn"), "f");
  EXPECT_EQ(engine->navigation, kNavSubmit);
  // The form to send is noted as a node index, not as an object.
  EXPECT_EQ(engine->formToSubmit, firstNode(kTagForm));
}

TEST_F(EngineTest, FormSubmitAndScriptValues) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<form name=login method=post><input name=user value=a>"
                   "<input type=password name=pass><input type=checkbox name=keep checked>"
                   "</form><script>document.login.user.value = \"bob\";"
                   "document.forms[0].pass.value = \"pw\"; m = document.login.method;"
                   "n = document.forms.length; document.login.submit();</script><br>"));
  // The second argument of firstNode skips that many matches, so 0, 1 and 2 give user, pass and
  // keep in page order.
  int32_t user = firstNode(kTagInput), pass = firstNode(kTagInput, 1), keep = firstNode(kTagInput, 2);
  EXPECT_EQ(property(user, "value"), "bob");
  EXPECT_EQ(property(pass, "value"), "pw");
  EXPECT_EQ(property(keep, "checked"), "true");
  EXPECT_EQ(global("m"), "post");
  EXPECT_EQ(engine->navigation, kNavSubmit);
  // These functions change a control from outside the scripts. They work on the same values the
  // scripts set before, as the reads after them show, and they can be used once the page has
  // finished loading.
  EXPECT_TRUE(setChecked(engine, keep, false));
  EXPECT_EQ(property(keep, "checked"), "false");
  EXPECT_TRUE(setElementValue(engine, user, u"carol"));
  EXPECT_EQ(property(user, "value"), "carol");
}

// A button element is pressed by scripts as a submit input is; a disabled one is not.
TEST_F(EngineTest, ScriptsClickButtonElements) {
  REQUIRE_COMPILER();
  // The button go has no type attribute and still reports submit, the default for a button
  // element. The disabled button is clicked first, so its false cannot come from a submission
  // already noted, and go is clicked last.
  ASSERT_TRUE(load("<form name=f action=login.cgi><button name=go onclick=\"clicked = 1\">Go"
                   "</button><button type=button name=b>B</button>"
                   "<button name=off disabled>Off</button></form>"
                   "<script>off = document.f.off.click(); plain = document.f.b.click();"
                   "ty = document.f.go.type; r = document.f.go.click();</script><br>"));
  EXPECT_EQ(global("off"), "false");
  // A button of type button accepts the click, so the result is true.
  EXPECT_EQ(global("plain"), "true");
  EXPECT_EQ(global("ty"), "submit");
  EXPECT_EQ(global("r"), "true");
  EXPECT_EQ(global("clicked"), "1");
  EXPECT_EQ(engine->navigation, kNavSubmit);
  EXPECT_EQ(engine->formToSubmit, firstNode(kTagForm));
}

TEST_F(EngineTest, OnclickResultIsItsOwn) {
  REQUIRE_COMPILER();
  // The call to zero leaves 0 as the latest function result just before the click. The handler
  // returns nothing, so the click must not pick up that 0 and read it as a handler that returned
  // false.
  ASSERT_TRUE(load("<form name=f><input type=checkbox name=c onclick=\"clicked = 1\"></form>"
                   "<script>function zero() { return 0; } x = zero(); r = document.f.c.click();"
                   "</script><br>"));
  EXPECT_EQ(global("r"), "true");
  EXPECT_EQ(global("clicked"), "1");
  EXPECT_EQ(global("x"), "0");
  // The click also does the checkbox's own work and switches it from unchecked to checked.
  EXPECT_EQ(property(firstNode(kTagInput), "checked"), "true");
  EXPECT_EQ(engine->navigation, kNavNone);   // no submit button
}

TEST_F(EngineTest, OnclickReturningFalseStopsTheClick) {
  REQUIRE_COMPILER();
  // A handler that returns false stops the click: click() reports false and no submission is
  // noted, although the button is a submit button.
  ASSERT_TRUE(load("<form name=f><input type=submit name=go onclick=\"return false\"></form>"
                   "<script>r = document.f.go.click();</script><br>"));
  EXPECT_EQ(global("r"), "false");
  EXPECT_EQ(engine->navigation, kNavNone);
}

// What page scripts read of the document, its forms and the window, as Debian's
// headless chromium shows them for the same page (one case per expression).
const char kHostPage[] =
    "<html><body><form name=login id=login method=POST action=/cgi/login>"
    "<input name=user id=u value=ann><input type=password name=pass id=pw>"
    "<input type=checkbox name=keep checked><input name=off disabled value=1>"
    "<select name=lang><option value=en>English<option value=de selected>Deutsch</select>"
    "<input type=submit value=Go></form><div id=box>x</div><a id=help href=help.html>?</a>";

// Evaluates the whole table in a single page load. The generated script pushes one text per
// expression into an array, so position i of the array belongs to row i of the table.
TEST_F(EngineTest, HostObjectsAsBrowsersShowThem) {
  REQUIRE_COMPILER();
  struct Case { const char* expression; const char* value; };
  // Some results follow from the page above. There are five input elements but six form elements,
  // because the select counts as well. The method written as POST reads back in lower case, and
  // the action is completed with the page's host.
  const Case cases[] = {
      {"typeof document.write", "function"},
      {"typeof alert", "function"},
      {"document.getElementById(\"help\").href", "http://mail.example/box/help.html"},
      {"document.getElementsByTagName(\"a\")[0] == document.getElementById(\"help\")", "true"},
      {"typeof setTimeout", "function"},
      {"typeof document.nonesuch", "undefined"},
      {"typeof window.setTimeout", "function"},
      {"typeof document.getElementById", "function"},
      {"document.getElementById ? \"yes\" : \"no\"", "yes"},
      {"window == self", "true"},
      {"top == self", "true"},
      {"window == top", "true"},
      {"parent == window", "true"},
      {"window.window == self", "true"},
      {"window.frames == window", "true"},
      {"frames.length", "0"},
      {"window.length", "0"},
      {"document.getElementById(\"pw\").name", "pass"},
      {"document.getElementById(\"pw\").type", "password"},
      {"document.getElementById(\"pw\").form.name", "login"},
      {"document.getElementById(\"login\").method", "post"},
      {"document.getElementById(\"login\").id", "login"},
      {"document.getElementById(\"missing\") == null", "true"},
      {"document.getElementById(\"box\").tagName", "DIV"},
      {"document.getElementsByName(\"user\").length", "1"},
      {"document.getElementsByName(\"user\")[0].value", "ann"},
      {"document.getElementsByName(\"user\").item(0).name", "user"},
      {"document.getElementsByTagName(\"input\").length", "5"},
      {"document.getElementsByTagName(\"INPUT\").item(1).name", "pass"},
      {"document.getElementsByTagName(\"form\")[0].name", "login"},
      {"document.getElementsByTagName(\"select\")[0].options.length", "2"},
      {"document.getElementsByTagName(\"select\")[0].options[1].text", "Deutsch"},
      {"document.getElementsByTagName(\"select\")[0].options[1].value", "de"},
      {"document.getElementsByTagName(\"select\")[0].selectedIndex", "1"},
      {"document.forms.length", "1"},
      {"document.forms[\"login\"].name", "login"},
      {"document.login.elements.length", "6"},
      {"document.login.elements[\"user\"].value", "ann"},
      {"document.login.elements[1].type", "password"},
      {"document.login.user.form == document.login", "true"},
      {"document.login.keep.checked", "true"},
      {"document.login.off.disabled", "true"},
      {"document.login.user.disabled", "false"},
      {"document.login.action", "http://mail.example/cgi/login"},
      {"document.login.method", "post"},
      {"document.login.user.id", "u"},
      {"String(location)", "http://mail.example/box/page.html?q=1#h"},
      {"\"\" + document.location", "http://mail.example/box/page.html?q=1#h"},
      {"location.protocol", "http:"},
      {"location.host", "mail.example"},
      {"location.pathname", "/box/page.html"},
      {"location.search", "?q=1"},
      {"location.hash", "#h"},
      {"document.cookie", ""},
      // The window is the global object: its variables and functions are the page's.
      {"window.g + window['g']", "GG"},
      {"window.hello('a')", "hi a"},
      {"fromWin", "W"},
      {"typeof window.out", "object"},
      {"typeof window.nothere", "undefined"},
  };
  // These lines set up the variable, the function and the window property which the last rows of
  // the table read back.
  std::string script = "<script>var out = []; var g = 'G'; function hello(x) { return 'hi ' + x; }"
                       " window.fromWin = 'W';";
  // Each expression has a try block of its own. One that throws still pushes ERR, so the results
  // after it stay aligned with the table.
  for (const Case& c : cases)
    script += std::string("try { out.push(String(") + c.expression +
              ")); } catch (e) { out.push('ERR'); }";
  script += "</script>";
  // The script goes after the page's markup, because the forms and elements it asks for must have
  // been parsed before it runs.
  ASSERT_TRUE(load(kHostPage + script, "http://mail.example/box/page.html?q=1#h"));
  JSNode* out = findByName(engine->globalObject, nameHash(u"out"));
  ASSERT_NE(out, nullptr);
  // The variable may hold a reference to the array rather than the array itself. It has to be
  // followed first, as the lookup by index needs the node that owns the elements.
  if (out->kind == JSK_REFERENCE) out = referencedNode(out);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    // If the script broke off early, the later positions are missing, so the null check keeps
    // toText from being called without a node.
    JSNode* value = findByIndex(out, int32_t(i));
    WStringPtr text(value ? toText(value) : nullptr);
    EXPECT_EQ(narrowOf(text.get()), cases[i].value) << cases[i].expression;
  }
  EXPECT_EQ(errorsOf(logLines()), std::vector<std::string>{});
}

// A list without a chosen option chooses its first (not a multiple one); its value is
// the chosen option's, and setting the value chooses the option that has it.
TEST_F(EngineTest, SelectValuesAsBrowsersShowThem) {
  REQUIRE_COMPILER();
  // The first list has no chosen option, the second has a chosen one without a value attribute,
  // and the third allows several choices. They cover the three ways in which value and
  // selectedIndex are worked out.
  ASSERT_TRUE(load("<form name=f><select name=s><option value=a>A<option value=b>B</select>"
                   "<select name=m><option>X<option selected>Y</select>"
                   "<select name=k multiple><option>P</select></form>"
                   "<script>var f = document.f; v = [f.s.value, f.s.selectedIndex,"
                   "f.s.options[0].selected, f.m.value, f.k.selectedIndex].join('|');"
                   "f.s.value = 'b'; w = f.s.selectedIndex + '|' + f.s.value;</script><br>"));
  // The first list falls back to option 0 with value a, the second gives its option's text Y as
  // the value, and the multiple one stays at -1.
  EXPECT_EQ(global("v"), "a|0|true|Y|-1");
  EXPECT_EQ(global("w"), "1|b");
  // The choice made by the script is also what the engine's own side reads, not only what later
  // scripts see.
  EXPECT_EQ(property(firstNode(kTagSelect), "value"), "b");
}

// What a form sends: after its onsubmit for a user's submission, with the values,
// action and method the scripts left; disabled, unnamed and unpressed controls stay out.
TEST_F(EngineTest, PreparedSubmissionFollowsTheScripts) {
  REQUIRE_COMPILER();
  // The onsubmit handler changes a value, the action, the method and a control's disabled state,
  // so the two submissions below differ in each of these.
  const char* page =
      "<form name=f action=login onsubmit=\"this.user.value = 'bob'; this.action = 'two';"
      " this.method = 'POST'; this.extra.disabled = true\">"
      "<input name=user value=ann><input type=password name=pass value=pw>"
      "<input name=extra value=e><input name=off value=o disabled><input value=unnamed>"
      "<input type=checkbox name=c><input type=checkbox name=d checked>"
      "<input type=submit name=go value=Go><input type=image name=img></form><br>";
  ASSERT_TRUE(load(page, "http://mail.example/box/page.html#frag"));
  int32_t form = firstNode(kTagForm);
  // This submission leaves the handler out and must come first: running the handler changes the
  // page, and the original values would be gone.
  FormSubmission plain = prepareSubmission(engine, form, false);
  ASSERT_EQ(plain.outcome, SubmissionOutcome::kSend);
  EXPECT_FALSE(plain.post);
  // The relative action is joined with the page's address, and the page's fragment is dropped.
  EXPECT_EQ(narrowOf(plain.action.c_str()), "http://mail.example/box/login");
  std::string fields;
  for (const SubmittedField& f : plain.fields) fields += narrowOf(f.name.c_str()) + "=" + narrowOf(f.value.c_str()) + "&";
  // Missing are the disabled off, the input without a name, the unchecked c and the two buttons
  // nobody pressed. A checked box without a value is sent as on.
  EXPECT_EQ(fields, "user=ann&pass=pw&extra=e&d=on&");
  ASSERT_EQ(plain.secretFields.size(), 1u);
  // The handler runs before the fields are gathered, so its changes already count: user is now
  // bob, and extra has gone because it was disabled.
  FormSubmission handled = prepareSubmission(engine, form, true);
  ASSERT_EQ(handled.outcome, SubmissionOutcome::kSend);
  EXPECT_TRUE(handled.post);
  EXPECT_EQ(narrowOf(handled.action.c_str()), "http://mail.example/box/two");
  fields.clear();
  for (const SubmittedField& f : handled.fields) fields += narrowOf(f.name.c_str()) + "=" + narrowOf(f.value.c_str()) + "&";
  EXPECT_EQ(fields, "user=bob&pass=pw&d=on&");
  ASSERT_TRUE(load("<form name=f onsubmit=\"return false\"></form><br>",
                   "http://mail.example/box/page.html#frag"));
  EXPECT_EQ(prepareSubmission(engine, firstNode(kTagForm), true).outcome,
            SubmissionOutcome::kCancelled);
  // Without the handler the form is sent after all. It has no action, so it goes to the page's own
  // address, again without the fragment.
  FormSubmission bare = prepareSubmission(engine, firstNode(kTagForm), false);
  EXPECT_EQ(narrowOf(bare.action.c_str()), "http://mail.example/box/page.html");
  EXPECT_EQ(prepareSubmission(engine, 0, false).outcome, SubmissionOutcome::kSend);
  // Node 0 is the form itself; node 1 is not a form, which gives an outcome of its own instead of
  // an empty submission.
  EXPECT_EQ(prepareSubmission(engine, 1, false).outcome, SubmissionOutcome::kNoForm);
}

// document.cookie outside a session: set, replaced, ended and read back in memory;
// an HttpOnly one is refused, and a child engine shares the cookies.
TEST_F(EngineTest, CookiesWithoutASessionLiveInMemory) {
  REQUIRE_COMPILER();
  // The second a replaces the first because name and path agree. The empty b has an expiry date in
  // the past, which removes it, and c is stored but not visible from /box/, so only a=3 is read
  // back.
  ASSERT_TRUE(load("<script>document.cookie = 'a=1; path=/'; document.cookie = 'b=2';"
                   "document.cookie = 'a=3; path=/'; document.cookie = 'h=1; HttpOnly';"
                   "document.cookie = 'b=; expires=Thu, 01 Jan 1970 00:00:00 GMT';"
                   "document.cookie = 'c=4; path=/other/'; v = document.cookie;</script><br>",
                   "http://mail.example/box/page.html"));
  EXPECT_EQ(global("v"), "a=3");
  HtmlEngine* child = createChildEngine(engine);
  ASSERT_NE(child, nullptr);
  // The child loads a page below /other/, where both the cookie for the root path and the one for
  // /other/ apply. It sees a=3 and c=4, both set through the parent.
  ASSERT_TRUE(loadResult(child, writeResult("http://mail.example/other/x.html",
                                            "<script>w = document.cookie</script><br>")));
  JSNode* w = findByName(child->globalObject, nameHash(u"w"));
  WStringPtr text(w ? toText(w) : nullptr);
  EXPECT_EQ(narrowOf(text.get()), "a=3; c=4");
  // The caller owns the child engine and deletes it; the parent remains usable, as the next load
  // shows.
  delete child;
  // A page from a file has no host to which cookies could belong, so it reads none even though the
  // engine still holds some.
  ASSERT_TRUE(load("<script>v = document.cookie</script><br>", "file:///tmp/page.html"));
  EXPECT_EQ(global("v"), "");
}

// The submit handler of a form sees the form as "this"; a form.submit() from a script
// asks for a submission that skips it, a submit button's click() one that runs it.
TEST_F(EngineTest, ScriptSubmissionsAndHandlerRuns) {
  REQUIRE_COMPILER();
  // The handler would refuse the submission, yet the script's submit() must still note it, because
  // that call does not run onsubmit.
  ASSERT_TRUE(load("<form name=f action=go onsubmit=\"seen = this.name; return false\">"
                   "<input type=submit name=b></form>"
                   "<script>document.f.submit()</script><br>"));
  EXPECT_EQ(engine->navigation, kNavSubmit);
  // This flag tells whoever carries out the submission whether onsubmit still has to run. It is
  // false after submit() and true after the click on the button further down.
  EXPECT_FALSE(engine->submitRunsHandlers);
  int32_t form = firstNode(kTagForm);
  // Runs the handler directly. Its false result becomes kCancelled, and the name it stored proves
  // that this was the form.
  EXPECT_EQ(runNodeHandler(engine, form, kAttrOnsubmit), HandlerOutcome::kCancelled);
  EXPECT_EQ(global("seen"), "f");
  // A form without the requested handler gives kNone, which the caller can tell apart from a
  // handler that ran and refused.
  EXPECT_EQ(runNodeHandler(engine, form, kAttrOnclick), HandlerOutcome::kNone);
  ASSERT_TRUE(load("<form name=f action=go><input type=submit name=b></form>"
                   "<script>document.f.b.click()</script><br>"));
  EXPECT_EQ(engine->navigation, kNavSubmit);
  EXPECT_TRUE(engine->submitRunsHandlers);
}

// A login page of the kind web-mail sites served: layout tables, a form written by a
// script, a javascript: link, an option list and a refresh.
const char kLoginPage[] =
    "<html><head><title>Web Mail</title>\n"
    "<meta http-equiv=\"Refresh\" content=\"600; URL=timeout.html\">\n"
    "<script language=\"JavaScript\"><!--\n"
    "function go(where) { document.login.action = where; document.login.submit(); }\n"
    "//--></script></head>\n"
    "<body onload=\"document.login.user.focus()\">\n"
    "<table width=100%><tr><td><img src=logo.gif alt=\"Web Mail\"></td></tr>\n"
    "<tr><td>\n"
    "<script>document.write('<form name=\"login\" method=\"post\" action=\"/cgi/login\">');"
    "</script>\n"
    "<table><tr><td>User name:</td><td><input type=text name=user size=20></td></tr>\n"
    "<tr><td>Password:</td><td><input type=password name=pass></td></tr>\n"
    "<tr><td>Language</td><td><select name=lang><option value=en>English"
    "<option value=de selected>Deutsch<option>Fran&ccedil;ais</select></td></tr>\n"
    "<tr><td colspan=2><input type=submit value=\"Log in\" onclick=\"go('/cgi/login2')\">"
    "</td></tr></table></form>\n"
    "<a href=\"javascript:go('/cgi/help')\">Help</a> <a href=signup.html>Sign up</a>\n"
    "</td></tr></table></body></html>\n";

TEST_F(EngineTest, LoginPageOfItsTime) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load(kLoginPage, "http://mail.example/index.html"));
  // The navigation comes from the Refresh tag in the head. The function go would ask for a
  // submission instead, but only the button or the link calls it.
  EXPECT_EQ(engine->navigation, kNavGoTo);
  EXPECT_EQ(narrowOf(engine->navigationUrl), "timeout.html");
  int32_t form = firstNode(kTagForm);
  ASSERT_GE(form, 0);
  int32_t count = 0;
  ASSERT_TRUE(formNodeCount(&engine->doc, form, &count));
  // The form was opened in written text; the page's own controls after it join it, as
  // written markup is part of the same token stream.
  int32_t user = firstNode(kTagInput), select = firstNode(kTagSelect);
  EXPECT_EQ(engine->doc.nodes[user].data, form);
  EXPECT_EQ(property(user, "name"), "user");
  EXPECT_EQ(property(select, "value"), "de");
  // The pattern is in lower case and still finds the option Français, so the match ignores case.
  Regex* fr = compileRegex(u"fran");
  EXPECT_TRUE(selectOptionByText(engine, fr, select));
  EXPECT_EQ(property(select, "value"), "Fran?ais");  // no value: the option's text
  // The third option has index 2, so choosing by text moved the selection on from de at index 1.
  EXPECT_EQ(property(select, "selectedIndex"), "2");
  freeRegex(fr);
  // The page has two links, and only the one with a javascript: address is counted; signup.html is
  // not.
  HitList* links = findScriptLinks(&engine->doc);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links->count(), 1);
  freeHitList(links);
  // The search range includes both ends, so the last node is nodeCount - 1.
  HitList* passwords = findInputs(&engine->doc, 0, engine->doc.nodeCount - 1, kInputPassword);
  ASSERT_NE(passwords, nullptr);
  EXPECT_EQ(property((*passwords)[0].node, "name"), "pass");
  freeHitList(passwords);
  EXPECT_EQ(errorsOf(logLines()), std::vector<std::string>{});
}

// A script that does not compile leaves a line in the log and nothing in the page: its source does
// not turn up as text, and the markup after it is read as usual.
TEST_F(EngineTest, CompileErrorsAreLoggedAndParsingGoesOn) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script>this is not a script (</script><br>after<br>"));
  EXPECT_EQ(texts(), "after");
  std::vector<std::string> lines = logLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "INF - JSVM_ERR_LINK"), lines.end());
}

TEST_F(EngineTest, SelfClickingButtonEnds) {
  REQUIRE_COMPILER();
  // The handler clicks its own button, so every click would start another one. The script sets n
  // to 0 before the first click, since the handler adds to it.
  ASSERT_TRUE(load("<form name=f><input type=submit name=go onclick=\"n = n + 1; document.f.go.click()\">"
                   "</form><script>n = 0; r = document.f.go.click();</script><br>after<br>"));
  EXPECT_EQ(texts(), "after");
  // More than one run shows that the nested click did reach the handler again, while the test's
  // finishing shows that the nesting has an end. The exact depth is left open.
  EXPECT_GT(std::atoi(global("n").c_str()), 1);
  EXPECT_EQ(engine->navigation, kNavSubmit);
}

// A message page: a frame-less layout with the mail's HTML body as an inner document,
// and a plain-text mail in a pre block.
const char kMessagePage[] =
    "<html><body><table><tr><td><a href=\"javascript:back()\">Back</a></td>"
    "<td><a href=\"delete.cgi?id=7\">Delete</a></td></tr></table>\n"
    "<table><tr><td>From:</td><td>Alice &lt;alice@mail.example&gt;</td></tr>"
    "<tr><td>Subject:</td><td>Minutes</td></tr></table>\n"
    "<pre>short</pre>\n"
    "<html><head><title>mail</title></head><body><p>Dear Bob,<br>the minutes are attached."
    "<br>Regards<br>Alice</body></html>\n"
    "<pre>Dear Bob,\n\nthe minutes of the meeting on Monday are attached. The next one is on"
    " Friday; please bring the figures for the second quarter and the draft of the"
    " budget.\n\nRegards\nAlice</pre></body></html>\n";

// Needs no compiler, as the page has no script blocks. It checks how a mail is found in such a
// page: as an inner document stored apart, as a pre block, and by its labels and links.
TEST_F(EngineTest, MessagePageOfItsTime) {
  ASSERT_TRUE(load(kMessagePage, "http://mail.example/read.cgi?id=7"));
  const HtmlDocument& d = engine->doc;
  ASSERT_NE(d.innerFile, kNoFile);
  size_t n = 0;
  NarrowPtr bytes(readScratchFile(d.innerFile, &n));
  std::string inner;
  // The scratch file holds two bytes per character. Taking the first byte of each pair is enough
  // here because the inner document is plain ASCII.
  for (size_t i = 0; i < n; i += 2) inner += bytes.get()[i];
  EXPECT_EQ(inner.rfind("<html><head><title>mail</title>", 0), 0u) << inner;
  EXPECT_EQ(inner.substr(inner.size() - 7), "</html>");
  HitList* body = findBodyRegion(&d, 0);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->count(), 2);
  EXPECT_EQ(d.nodes[(*body)[0].node].tag, kTagPre);
  // The long mail text must come before the short block. The score of 5 on the second hit equals
  // the length of the text short, while the mail is far above 100.
  EXPECT_GT((*body)[0].score, 100);
  EXPECT_EQ((*body)[1].score, 5);
  freeHitList(body);
  Regex* subject = compileRegex(u"^subject");
  HitList* label = findTexts(&d, subject, 0, d.nodeCount - 1, true);
  ASSERT_NE(label, nullptr);
  // The value is three nodes after its label: the text Subject:, then the closing td, the opening
  // td and the text Minutes.
  EXPECT_EQ(narrowOf(poolText(&d, d.nodes[(*label)[0].node + 3].data)), "Minutes");
  freeHitList(label);
  freeRegex(subject);
  Regex* del = compileRegex(u"delete");
  HitList* links = findLinksByText(&d, del, 0, d.nodeCount - 1);
  ASSERT_NE(links, nullptr);
  // The hit is the link element itself, not the text that matched, so its href can be read
  // straight from it. The address is still as written in the page.
  EXPECT_EQ(narrowOf(attributeValueAt(&d, (*links)[0].node, kAttrHref)), "delete.cgi?id=7");
  freeHitList(links);
  freeRegex(del);
}

// The agent's side of script src: serves one script as a fetch result.
std::vector<std::string> gFetched;
// Notes the address as it was asked for, then hands over the file of a small script. It reports
// failure only if that file could not be written.
bool serveScript(HtmlEngine*, const WChar* url, FileID* result) {
  gFetched.push_back(narrowOf(url));
  *result = writeResult("http://mail.example/lib.js", "document.write('from src<br>')");
  return *result != kNoFile;
}

TEST_F(EngineTest, ScriptSourceRunsThroughTheFetchCallback) {
  REQUIRE_COMPILER();
  // The list is shared by the whole test program, so it is emptied before the test counts on it.
  gFetched.clear();
  engine->fetch = serveScript;
  const char page[] = "<script src=\"lib.js\"></script><br>";
  ASSERT_TRUE(load(page));
  EXPECT_TRUE(gFetched.empty());   // no agent context: nothing is fetched
  // A context must be set for scripts to be fetched. Any non-null pointer will do in this test, as
  // serveScript makes no use of its engine argument.
  engine->agentContext = this;
  ASSERT_TRUE(load(page));
  EXPECT_EQ(gFetched, std::vector<std::string>{"lib.js"});
  EXPECT_EQ(texts(), "from src");
  // The output of the fetched script sits inside the script element, like that of an inline one;
  // the $ stands for the written text.
  EXPECT_EQ(tags(), "script $ br /script br");
}

// Lines of the log that contain text.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, const char* text) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) out.push_back(line);
  return out;
}

TEST_F(EngineTest, EndlessScriptEndsAtTheLimitAndTheLogNamesIt) {
  REQUIRE_COMPILER();
  engine->runLimitSeconds = 1;
  auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(load("<script>a = 1;</script><script>a = 0;\nwhile (true) { a = a + 1; }</script>"
                   "<br>after<br>",
                   "http://mail.example/slow.html"));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(seconds, 5.0);   // the run clock counts whole seconds: 1 to 2 s
  // The limit ends the script, not the page: the markup after it is still parsed.
  EXPECT_EQ(texts(), "after");
  std::vector<std::string> ended = linesWith(logLines(), "| Ended");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "ERR - | Ended after the 1 s limit (SCRIPT_TIMEOUT): inline script 2, line 2, "
                      "on http://mail.example/slow.html");
}

// Says stop from the third question on.
int gQuestions = 0;
// The count goes up before the comparison, so calls one and two answer no, and the third and later
// ones yes. The answer stays yes, which also keeps the next script from starting.
bool stopSoon(void*) { return ++gQuestions > 2; }

TEST_F(EngineTest, StopCheckEndsTheRunAndTheScriptsAfterIt) {
  REQUIRE_COMPILER();
  // The counter is global, so it has to start from 0 for the first script to get going before the
  // stop.
  gQuestions = 0;
  engine->stopCheck = StopCheck{stopSoon, nullptr};
  HtmlEngine* child = createChildEngine(engine);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->stopCheck.requested, stopSoon);   // engines made from it stop with it
  delete child;
  ASSERT_TRUE(load("<script>while (true) { b = 1; }</script><script>c = 1;</script><br>after<br>",
                   "http://mail.example/stop.html"));
  EXPECT_EQ(texts(), "after");
  EXPECT_EQ(global("c"), "<none>");   // never started
  std::vector<std::string> ended = linesWith(logLines(), "| Ended");
  // Only the script that was running gets a line about its end. The second script never began, so
  // it adds none.
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "ERR - | Ended because the POP3 client has gone or mq is stopping: "
                      "inline script 1, line 1, on http://mail.example/stop.html");
  EXPECT_EQ(linesWith(logLines(), "JSVM_ERR_STOPPED").size(), 1u);
}

}  // namespace
