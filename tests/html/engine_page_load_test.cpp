// What a browser does with a page once it is read: the load handler, the values of
// textareas, and forms that script-written markup opened.
#include "tests/html/engine_fixture.h"

#include "mq/html/html_submission.h"

namespace {

std::string fieldsOf(const FormSubmission& s) {
  std::string out;
  for (const SubmittedField& f : s.fields)
    out += narrowOf(f.name.c_str()) + "=" + narrowOf(f.value.c_str()) + "&";
  return out;
}

// The body's onload and a script's window.onload share one slot, run with the window
// as "this" after the page's scripts and before its timers.
TEST_F(EngineTest, LoadHandlerRunsAfterThePage) {
  REQUIRE_COMPILER();
  struct Case { const char* page; const char* r; };
  const Case cases[] = {
      {"<body onload=\"r = 'ran'\"><br>", "ran"},
      {"<body onload=\"r = this == window\"><br>", "true"},
      {"<body onload=\"r += ',load'\"><script>r = 'script'</script><br>", "script,load"},
      {"<script>r = 'S'; window.onload = function () { r += 'fn' + (this == window); };"
       "</script><br>", "Sfntrue"},
      {"<script>onload = function () { r = 'bare' + (this == window); };</script><br>",
       "baretrue"},
      {"<script>function onload() { r = 'declared'; }</script><br>", "declared"},
      {"<script>window.onload = function () { r = 'script'; };</script>"
       "<body onload=\"r = 'body'\"><br>", "body"},
      {"<script>function onload() { r = 'declared'; }</script><body onload=\"r = 'body'\"><br>",
       "body"},
      {"<body onload=\"r = 'body'\"><script>window.onload = function () { r = 'script'; };"
       "</script><br>", "script"},
      {"<body onload=\"r += 'L'; setTimeout(function () { r += '0'; }, 0)\">"
       "<script>r = 'S'; setTimeout(\"r += '5'\", 5);</script><br>", "SL05"},
      {"<body onload=\"missing(); r = 'not reached'\"><script>r = 'kept'</script><br>", "kept"},
      {"<script>document.write('<body onload=\"r = 7\">')</script><br>", "7"},
      {"<body onload=\"r = 'first'\"><body onload=\"r = 'second'\"><br>", "first"},
      {"<script>r = 'none'</script><br>", "none"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(c.page)) << c.page;
    EXPECT_EQ(global("r"), c.r) << c.page;
    EXPECT_EQ(engine->navigation, kNavNone) << c.page;
  }
}

TEST_F(EngineTest, LoadHandlerNavigationIsThePages) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<body onload=\"location.href = 'inbox.html'\"><br>"));
  EXPECT_EQ(engine->navigation, kNavGoTo);
  EXPECT_EQ(narrowOf(engine->navigationUrl), "inbox.html");
  ASSERT_TRUE(load("<body onload=\"document.f.submit()\"><form name=f action=go></form><br>"));
  EXPECT_EQ(engine->navigation, kNavSubmit);
  EXPECT_EQ(engine->formToSubmit, firstNode(kTagForm));
}

// A textarea's value is its content, as scripts read and write it; what is sent has
// its line breaks as CR LF.
TEST_F(EngineTest, TextareaValueIsItsContent) {
  REQUIRE_COMPILER();
  struct Case { const char* content; const char* script; const char* read; const char* sent; };
  const Case cases[] = {
      {"\nHi &amp; <b>bye</b>", "", "Hi & <b>bye</b>", "t=Hi & <b>bye</b>&"},
      {"one\r\ntwo\nthree", "", "one\ntwo\nthree", "t=one\r\ntwo\r\nthree&"},
      {"old", "document.f.t.value = 'a\\rb\\nc';", "old", "t=a\r\nb\r\nc&"},
      {"", "", "", "t=&"},
  };
  for (const Case& c : cases) {
    std::string page = std::string("<form name=f action=save><textarea name=t>") + c.content +
                       "</textarea></form><script>r = document.f.t.value;" + c.script +
                       "</script><br>";
    ASSERT_TRUE(load(page)) << page;
    EXPECT_EQ(global("r"), c.read) << page;
    EXPECT_EQ(fieldsOf(prepareSubmission(engine, firstNode(kTagForm), false)), c.sent) << page;
  }
}

// A browser-sniffing page writes the form's start tag; the page's own controls after
// it belong to that form, so the pressed button sends them.
TEST_F(EngineTest, ControlsJoinAWrittenForm) {
  REQUIRE_COMPILER();
  ASSERT_TRUE(load("<script>document.write('<form name=login method=post action=/in>');"
                   "document.write('<input type=hidden name=b value=x>');</script>"
                   "User: <input name=user value=dave><input type=submit name=go value=Go>"
                   "</form><input name=after>"
                   "<script>r = document.login.user.value + document.login.elements.length"
                   "</script><br>"));
  int32_t form = firstNode(kTagForm);
  int32_t go = firstNode(kTagInput, 2);
  EXPECT_EQ(engine->doc.nodes[go].data, form);
  EXPECT_EQ(global("r"), "dave3");
  FormSubmission s = prepareSubmission(engine, form, false);
  EXPECT_TRUE(s.post);
  EXPECT_EQ(fieldsOf(s), "b=x&user=dave&");
}

}  // namespace
