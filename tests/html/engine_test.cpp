// The engine without page scripts: loading, page objects, form registration, the
// value operations, navigation requests, child engines, host members and the reporter.
#include "tests/html/engine_fixture.h"

#include <cstring>
#include <thread>
#include "mq/html/host_classes.h"
#include "mq/html/html_host.h"
#include "mq/html/html_queries.h"
#include "mq/script/js_object.h"
#include "mq/text/regex.h"

namespace {

// A null parent gives null, so lookups can be nested, as in child(child(global, "document"), "f"),
// and a missing outer object shows up as a missing inner one. The tree keeps ownership of the
// result, so callers here never free it.
JSNode* child(JSNode* parent, const char* name) {
  return parent ? findByName(parent, nameHash(wideOf(name).c_str())) : nullptr;
}

// Reads a host property as text; "<fails>" when the handler refuses.
std::string read(HtmlEngine* vm, JSNode* object, const char* name) {
  // getProperty hands over a node that the caller must free. The text is therefore copied into a
  // std::string before freeNode runs, and the refusal path returns early because there is nothing
  // to release.
  JSNode* value = nullptr;
  if (!getProperty(vm, object, nameHash(wideOf(name).c_str()), &value)) return "<fails>";
  std::string out;
  // A reference is reported by its kind alone. Tests that care which object it points at call
  // getProperty themselves and compare referencedNode.
  if (value->kind == JSK_REFERENCE) out = "ref";
  else { WStringPtr t(toText(value)); out = narrowOf(t.get()); }
  freeNode(value);
  return out;
}

TEST_F(EngineTest, LoadInstallsPageObjects) {
  ASSERT_TRUE(load("<br>"));
  JSNode* document = child(engine->globalObject, "document");
  ASSERT_NE(document, nullptr);
  for (const char* name : {"navigator", "window", "document"}) {
    JSNode* object = child(engine->globalObject, name);
    ASSERT_NE(object, nullptr) << name;
    EXPECT_TRUE(object->flags & JSF_FIXED) << name;
  }
  JSNode* forms = child(document, "forms");
  ASSERT_NE(forms, nullptr);
  EXPECT_TRUE(forms->flags & JSF_FIXED);
  // The count is checked again after the second load. If a load added its objects on top of the
  // old ones instead of replacing them, it would grow past 4.
  EXPECT_EQ(engine->extraScopeCount, 4);   // Global, navigator, window, document
  EXPECT_EQ(narrowOf(engine->pageUrl), "http://mail.example/box/");
  // A second load replaces everything.
  ASSERT_TRUE(load("<a>x</a>", "http://other.example/"));
  EXPECT_EQ(engine->extraScopeCount, 4);
  // In the tags() text a string node shows as $, so the three nodes are the start tag, the "x" and
  // the end tag.
  EXPECT_EQ(tags(), "a $ /a");
}

TEST_F(EngineTest, LoadFailures) {
  // This result has a URL but is written without a body, and the one below has a body but an empty
  // URL. Loading needs both, and a refused load leaves no nodes behind.
  FileID noBody = writeResult("http://a/", "", nullptr, false);
  EXPECT_FALSE(loadResult(engine, noBody));
  EXPECT_EQ(engine->doc.nodeCount, 0);
  FileID noUrl = writeResult("", "<br>");
  EXPECT_FALSE(loadResult(engine, noUrl));
  EXPECT_FALSE(loadResult(engine, 0x123456));   // no such file
  dir.write("empty.txt", "");
  EXPECT_FALSE(loadDocument(engine, dir.file("empty.txt").c_str(), true));
  // The length must be given because the bytes contain zeros, at which a plain C string would end.
  // The 8 bytes are the four UTF-16LE units of "<br>".
  dir.write("written.txt", std::string("<\0b\0r\0>\0", 8));
  EXPECT_TRUE(loadDocument(engine, dir.file("written.txt").c_str(), true));
  EXPECT_EQ(tags(), "br");
}

TEST_F(EngineTest, ResultCharsetAndIdAreKept) {
  // The charset goes in as lower case and comes back in upper case, both in the engine field and
  // through document.charset.
  FileID id = writeResult("http://a/", "<br>", "iso-8859-1");
  ASSERT_TRUE(loadResult(engine, id));
  EXPECT_STREQ(engine->charset, "ISO-8859-1");
  EXPECT_EQ(engine->pageResult, id);
  JSNode* document = child(engine->globalObject, "document");
  EXPECT_EQ(read(engine, document, "charset"), "ISO-8859-1");
}

TEST_F(EngineTest, MetaRefreshRequestsNavigation) {
  // Only the part after "URL=" becomes the target. It is kept as the page wrote it, still
  // relative, and not yet resolved against the page URL.
  ASSERT_TRUE(load("<meta http-equiv=\"Refresh\" content=\"0; URL=next.html\"><br>"));
  EXPECT_EQ(engine->navigation, kNavGoTo);
  EXPECT_EQ(narrowOf(engine->navigationUrl), "next.html");
}

TEST_F(EngineTest, NavigationRequests) {
  ASSERT_TRUE(load("<form name=a></form><br>"));
  requestNavigation(engine, u"one.html");
  EXPECT_EQ(engine->navigation, kNavGoTo);
  // Node 0 is the form and node 1 its end tag. A refused submit must leave the earlier request
  // pending, which is why the state is still kNavGoTo on the next line.
  EXPECT_FALSE(requestSubmit(engine, 1));          // "/form", no form
  EXPECT_EQ(engine->navigation, kNavGoTo);
  // Only one request is pending at a time and the latest accepted one wins: the submit replaces
  // one.html here, and two.html then replaces the submit.
  EXPECT_TRUE(requestSubmit(engine, 0));
  EXPECT_EQ(engine->navigation, kNavSubmit);
  // formToSubmit is a node index, so 0 is a real form and cannot be used to mean "none".
  EXPECT_EQ(engine->formToSubmit, 0);
  requestNavigation(engine, u"two.html");
  EXPECT_EQ(narrowOf(engine->navigationUrl), "two.html");
  clearNavigation(engine);
  EXPECT_EQ(engine->navigation, kNavNone);
  EXPECT_EQ(engine->navigationUrl, nullptr);
  // A script request is left pending on purpose, so that the load below has something to clear.
  EXPECT_TRUE(requestRunScript(engine, u"go()"));
  EXPECT_EQ(engine->navigation, kNavRunScript);
  ASSERT_TRUE(load("<br>"));
  EXPECT_EQ(engine->navigation, kNavNone);        // a load clears what was pending
  EXPECT_EQ(engine->scriptToRun, nullptr);
}

TEST_F(EngineTest, FormRegistration) {
  ASSERT_TRUE(load("<form name=f action=do.cgi><input type=hidden name=h value=1>"
                   "<input type=radio name=r value=a checked><input type=radio name=r value=b>"
                   "<textarea name=t>kept</textarea>"
                   "<select name=s><option value=1>One<option selected>Two</option> more"
                   "</select></form>"
                   "<form><input name=x></form><input name=outside><br>"));
  // The second argument of firstNode counts matches from zero. The inputs of this page are 0
  // hidden h, 1 and 2 the radio buttons, 3 the x of the second form and 4 the one outside.
  int32_t form = firstNode(kTagForm), second = firstNode(kTagForm, 1);
  JSNode* f = formObject(engine, form);
  ASSERT_NE(f, nullptr);
  // As browsers read it: resolved against the page.
  EXPECT_EQ(narrowOf(nodeText(child(f, "action"))), "http://mail.example/box/do.cgi");
  EXPECT_EQ(narrowOf(nodeText(child(f, "method"))), "get");   // as browsers read it
  EXPECT_TRUE(child(f, "name")->flags & JSF_FIXED);
  // A named form can also be reached by its name directly under document, not only through the
  // forms array.
  EXPECT_NE(child(child(engine->globalObject, "document"), "f"), nullptr);
  // Both radio buttons keep their object although they share a name.
  int32_t radioA = firstNode(kTagInput, 1), radioB = firstNode(kTagInput, 2);
  EXPECT_NE(elementObject(engine, radioA), nullptr);
  EXPECT_NE(elementObject(engine, radioB), nullptr);
  // Elements are tied to their node and not looked up by name. A lookup by the shared name r would
  // give the same object for both buttons.
  EXPECT_NE(elementObject(engine, radioA), elementObject(engine, radioB));
  EXPECT_EQ(property(radioA, "checked"), "true");
  EXPECT_EQ(property(radioB, "checked"), "false");
  EXPECT_EQ(property(firstNode(kTagInput), "checked"), "<none>");   // hidden: none
  EXPECT_EQ(property(firstNode(kTagTextarea), "value"), "kept");   // its content
  int32_t select = firstNode(kTagSelect);
  // The index counts options from zero, so the option marked selected, the second one, gives 1.
  EXPECT_EQ(property(select, "selectedIndex"), "1");
  // The option gets "Two" first, and " more" after the end tag then replaces it, because the
  // select is still open. With no value attribute, that last text is also what the select reports.
  EXPECT_EQ(property(select, "value"), "more");   // no value: the last text of the option
  EXPECT_EQ(property(firstNode(kTagOption), "text"), "One");
  EXPECT_EQ(property(firstNode(kTagOption), "selected"), "false");
  EXPECT_EQ(property(firstNode(kTagOption, 1), "selected"), "true");
  // The pattern is upper case and the option reads "One", so this also pins that the match ignores
  // case. The caller owns the compiled pattern and frees it below.
  Regex* one = compileRegex(u"ONE");
  EXPECT_TRUE(selectOptionByText(engine, one, select));
  // Choosing the first option must update the select's own value too. It becomes that option's
  // value attribute "1", not its text "One".
  EXPECT_EQ(property(select, "value"), "1");
  // Handing over a node that is not a select is refused with false.
  EXPECT_FALSE(selectOptionByText(engine, one, form));
  freeRegex(one);
  // A form can be reached through either lookup, and both must lead to the same object.
  EXPECT_EQ(elementObject(engine, second), formObject(engine, second));
  EXPECT_NE(elementObject(engine, firstNode(kTagInput, 3)), nullptr);
  EXPECT_EQ(elementObject(engine, firstNode(kTagInput, 4)), nullptr);   // outside a form
  EXPECT_EQ(property(firstNode(kTagInput, 4), "value"), "<none>");
  EXPECT_EQ(property(firstNode(kTagInput), "nonesuch"), "<none>");
  // An index of -1, as a search without a match might give, is answered like a missing property.
  EXPECT_EQ(property(-1, "value"), "<none>");
}

// A select's value is the chosen option's value attribute, even an empty one; only an
// option without the attribute submits its text.
TEST_F(EngineTest, SelectValueTable) {
  struct Case { const char* options; const char* value; };
  // The parser stores value="" and a bare value alike, as an attribute without text. The choice
  // between attribute and option text must therefore rest on whether the attribute is there, not
  // on whether it has text: the first two rows give "", the third "Action".
  const Case cases[] = {
      {"<option value=\"\" selected>Action<option value=d>Delete", ""},
      {"<option value selected>Action<option value=d>Delete", ""},
      {"<option selected>Action<option value=d>Delete", "Action"},
      {"<option value=\"\">Action<option value=d selected>Delete", "d"},
      {"<option value=x selected>Action", "x"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(load(std::string("<form><select name=s>") + c.options + "</select></form><br>"));
    EXPECT_EQ(property(firstNode(kTagSelect), "value"), c.value) << c.options;
  }
}

TEST_F(EngineTest, ValueOperations) {
  ASSERT_TRUE(load("<form name=f><input name=user value=a><input type=checkbox name=c>"
                   "</form><br>"));
  int32_t user = firstNode(kTagInput), box = firstNode(kTagInput, 1);
  // elementProperty returns a string that the caller owns, hence the WStringPtr. It takes either
  // an attribute kind, as here, or a property name, as in the thread test.
  WStringPtr name(elementProperty(engine, user, kAttrName));
  EXPECT_EQ(narrowOf(name.get()), "user");   // class property, by attribute kind
  // The last argument limits how many characters are taken, so 3 of "bobby" leaves "bob". The
  // overload below has no length and stores all of "carol".
  EXPECT_TRUE(setElementProperty(engine, user, u"value", u"bobby", 3));
  EXPECT_EQ(property(user, "value"), "bob");
  EXPECT_TRUE(setElementProperty(engine, user, kAttrValue, u"carol"));
  EXPECT_EQ(property(user, "value"), "carol");
  EXPECT_TRUE(setChecked(engine, box, true));
  EXPECT_EQ(property(box, "checked"), "true");
  // The checked state is held as the text "true" or "false" and not as a boolean node. Code that
  // reads the object directly has to expect a string.
  EXPECT_EQ(child(elementObject(engine, box), "checked")->kind, JSK_STRING);
  // An end tag has a node but no element object, so there is nothing to set and the call reports
  // false.
  EXPECT_FALSE(setElementValue(engine, firstNode(kTagEndForm), u"x"));
  EXPECT_FALSE(setElementProperty(engine, firstNode(kTagForm), u"name", u"renamed"));  // fixed
}

TEST_F(EngineTest, HostMembersReadThePage) {
  ASSERT_TRUE(load("<form name=f><input type=CheckBox name=c checked value=v>"
                   "<select name=s></select><input type=search name=q></form><br>",
                   "http://mail.example:8080/box/list.cgi?id=3#top"));
  JSNode* document = child(engine->globalObject, "document");
  JSNode* window = child(engine->globalObject, "window");
  JSNode* box = elementObject(engine, firstNode(kTagInput));
  JSNode* select = elementObject(engine, firstNode(kTagSelect));
  JSNode* search = elementObject(engine, firstNode(kTagInput, 1));
  struct Case { JSNode* object; const char* name; const char* value; };
  // Some rows pin less obvious answers: domain keeps the port, type comes back in lower case
  // ("CheckBox" gives "checkbox"), and a type the engine does not know, such as search, reads as
  // empty. The "ref" rows only prove that a reference comes back, not where it points.
  const Case cases[] = {
      {document, "URL", "http://mail.example:8080/box/list.cgi?id=3#top"},
      {document, "domain", "mail.example:8080"},
      {document, "vlinkColor", "#800080"},
      {document, "expando", "true"},
      {document, "cookie", ""},
      {document, "parentWindow", "ref"},
      {document, "document", "ref"},
      {window, "self", "ref"},
      {window, "window", "ref"},
      {window, "top", "ref"},
      {window, "parent", "ref"},
      {window, "outerWidth", "480"},
      {window, "toolbar", "true"},
      {window, "status", ""},
      {box, "type", "checkbox"},
      {box, "defaultChecked", "true"},
      {box, "defaultSelected", "false"},
      {box, "defaultValue", "v"},
      {box, "name", "c"},
      {box, "form", "ref"},
      {select, "type", "select"},
      {search, "type", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(read(engine, c.object, c.name), c.value) << c.name;
  JSNode* location = nullptr;
  ASSERT_TRUE(getProperty(engine, window, nameHash(u"location"), &location));
  // location is a node of its own class kind, so its members are read through the returned node,
  // which has to be freed once the checks are done.
  EXPECT_EQ(location->kind, locationClassKind());
  EXPECT_EQ(read(engine, location, "host"), "mail.example:8080");
  // The path stops before the query and the fragment: "?id=3#top" is not part of it.
  EXPECT_EQ(read(engine, location, "pathname"), "/box/list.cgi");
  EXPECT_EQ(read(engine, location, "protocol"), "http:");
  EXPECT_TRUE(putProperty(engine, location, nameHash(u"port"), location));   // accepted, ignored
  EXPECT_EQ(engine->navigation, kNavNone);
  freeNode(location);
  // Another machine never reaches this engine through its objects.
  HtmlEngine other;
  // The objects belong to engine, while the caller is another one. The handlers still answer, but
  // with an empty or undefined value instead of the page's data.
  EXPECT_EQ(read(&other, document, "URL"), "");
  EXPECT_EQ(read(&other, box, "defaultChecked"), "undefined");
}

TEST_F(EngineTest, MemberTables) {
  // These counts pin the size of each member table. Adding or removing a member means changing the
  // number here as well.
  EXPECT_EQ(documentMemberCount(), 41u);
  EXPECT_EQ(formMemberCount(), 3u);
  EXPECT_EQ(inputMemberCount(), 12u);
  EXPECT_EQ(navigatorMemberCount(), 18u);
  EXPECT_EQ(windowMemberCount(), 70u);
  EXPECT_EQ(screenMemberCount(), 6u);
  EXPECT_EQ(locationMemberCount(), 13u);
  EXPECT_EQ(collectionMemberCount(), 3u);
  for (const WChar* name : {u"Document", u"Form", u"Input", u"Select", u"Navigator", u"Window",
                            u"Location", u"Collection"})
    EXPECT_NE(classNamed(name), nullptr) << narrowOf(name);
}

TEST_F(EngineTest, ChildEnginesShareThePageAndKnowTheirParent) {
  ASSERT_TRUE(load("<br>", "http://mail.example/frames.html"));
  // Any distinct pointer will do here, because the test only checks that the child receives the
  // same one.
  engine->agentContext = this;
  engine->userAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)";
  // The child starts with its parent's page URL, log path, agent context and user agent, before it
  // loads a page of its own.
  HtmlEngine* frame = createChildEngine(engine);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(narrowOf(frame->pageUrl), "http://mail.example/frames.html");
  EXPECT_EQ(frame->logPath, engine->logPath);
  EXPECT_EQ(frame->agentContext, engine->agentContext);
  EXPECT_EQ(pinnedNode(frame->parentWindow), engine->globalObject);
  EXPECT_EQ(frame->userAgent, engine->userAgent);
  ASSERT_TRUE(loadResult(frame, writeResult("http://mail.example/left.html", "<br>")));
  HtmlEngine* inner = createChildEngine(frame);
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(loadResult(inner, writeResult("http://mail.example/in.html", "<br>")));
  JSNode* window = child(inner->globalObject, "window");
  JSNode* top = nullptr;
  ASSERT_TRUE(getProperty(inner, window, nameHash(u"top"), &top));
  // The chain is inner, frame, engine. top must climb to the outermost window, while parent,
  // checked below, must stop one level up at frame.
  EXPECT_EQ(referencedNode(top), pinnedNode(engine->windowObject));
  freeNode(top);
  JSNode* parent = nullptr;
  ASSERT_TRUE(getProperty(inner, window, nameHash(u"parent"), &parent));
  EXPECT_EQ(referencedNode(parent), pinnedNode(frame->windowObject));
  freeNode(parent);
  delete frame;   // the parent goes first: the child then has none
  // The link to the parent is a pin that stops resolving once the parent is deleted, so the child
  // reads "null" instead of following a dangling pointer.
  EXPECT_EQ(read(inner, window, "parent"), "null");
  delete inner;
}

// An image of 20 code bytes 0..19, for the code dump.
JSImage* codeImage() {
  // Everything starts as zero, so only the magic, the code size and the code itself are filled in.
  // The size 20 fits in one byte and the rest of its field stays zero.
  std::vector<unsigned char> bytes(kImageHeaderSize + 20, 0);
  std::memcpy(bytes.data(), kImageMagic, 4);
  bytes[kImageCodeSizeAt] = 20;
  // Each code byte equals its own offset, so a dump line shows directly where in the code it
  // starts and ends.
  for (int i = 0; i < 20; ++i) bytes[kImageHeaderSize + i] = static_cast<unsigned char>(i);
  return loadImageBytes(bytes.data(), bytes.size(), "dump");
}

TEST_F(EngineTest, ReporterWritesSessionLogLines) {
  JSImage* image = codeImage();
  ASSERT_NE(image, nullptr);
  engine->currentImage = image;
  // With the position at 6 and 20 code bytes, the dump below runs from 06 to 13 hex. That is 14
  // bytes, cut off by the end of the code, with a wider gap after the first eight.
  engine->pc = 6;
  engine->line = 12;
  struct Case {
    int code, count;
    const WChar* text;
    int64_t number;
    std::vector<std::string> lines;
  };
  // A count of 0 means that no argument came with the report, so the detail line is left out: code
  // 1 writes its Index line only with a count of 1. The last two rows write nothing at all, yet
  // report still returns 1.
  const Case cases[] = {
      {1, 1, nullptr, 0xab, {"ERR - JSVM_ERR_INVALID_INDEX at 00000006", "ERR - | Index=000000ab"}},
      {1, 0, nullptr, 0, {"ERR - JSVM_ERR_INVALID_INDEX at 00000006"}},
      {2, 0, nullptr, 0, {"ERR - JSVM_ERR_INVALID_OPERAND at 00000006"}},
      {4, 1, nullptr, 0x10,
       {"ERR - JSVM_ERR_NOT_INITIALIZED at 00000006",
        "ERR - | Code = 06 07 08 09 0a 0b 0c 0d  0e 0f 10 11 12 13",
        "ERR - | Line = 12", "ERR - | Index= 00000010"}},
      {10, 0, nullptr, 0,
       {"ERR - JSVM_ERR_TIMEOUT at 00000006",
        "ERR - | Ended after the 10 s limit (SCRIPT_TIMEOUT): a handler or javascript: link, "
        "line 12, on (no page)"}},
      {18, 0, nullptr, 0,
       {"ERR - JSVM_ERR_STOPPED at 00000006",
        "ERR - | Ended because the POP3 client has gone or mq is stopping: a handler or "
        "javascript: link, line 12, on (no page)"}},
      {11, 0, nullptr, 0, {"ERR - JSVM_ERR_UNKNOWN_OPCODE at 00000006"}},
      {12, 1, u"s.js", 0, {"INF - JSVM_ERR_LINK"}},
      {13, 0, nullptr, 0, {"INF - JSVM_ERR_RUNTIME"}},
      {15, 1, u"frobnicate", 0,
       {"ERR - JSVM_ERR_MEMBER_NOT_FOUND at 00000006", "ERR - | Name=frobnicate"}},
      {501, 1, u"/tmp/x.TMP", 0, {"INF - Linking `/tmp/x.TMP'"}},
      {501, 0, nullptr, 0, {}},
      {14, 1, nullptr, 1, {}},
  };
  for (const Case& c : cases) {
    // Deleting the log before each case lets logLines be compared with exactly this report's
    // lines.
    std::remove(engine->logPath.c_str());
    EXPECT_EQ(engine->report(c.code, c.count, c.text, c.number), 1);
    EXPECT_EQ(logLines(), c.lines) << c.code;
  }
  // The string is static so that the lambda can write to it without capturing anything.
  static std::string kept;
  engine->keepFailedScript = [](HtmlEngine*, const WChar* path) { kept = narrowOf(path); };
  engine->report(12, 1, u"/tmp/s.TMP", 0);
  // Without a path there is no script to keep, so this second report must leave the value from the
  // first one untouched.
  engine->report(12, 0, nullptr, 0);
  EXPECT_EQ(kept, "/tmp/s.TMP");
  std::remove(engine->logPath.c_str());
  // 40 is 28 hex, the position printed below, and lies past the 20 code bytes.
  engine->pc = 40;   // outside the code: no dump
  engine->report(4, 0, nullptr, 0);
  EXPECT_EQ(logLines(), std::vector<std::string>{"ERR - JSVM_ERR_NOT_INITIALIZED at 00000028"});
  // The engine lets go of the image before it is freed, so that it is never left pointing at
  // released memory.
  engine->currentImage = nullptr;
  freeImage(image);
}

}  // namespace

namespace {

// Sessions run their engines on threads of their own; what engines share (the host
// classes, the handle table, the scratch folder) must stay consistent.
TEST_F(EngineTest, EnginesOnSeveralThreads) {
  constexpr int kThreads = 4, kLoads = 25;
  std::vector<std::thread> threads;
  // The vector gets its full size before the threads start, and each thread writes only its own
  // element, so no lock is needed.
  std::vector<int> good(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &good] {
      HtmlEngine own;
      std::string value = "v" + std::to_string(t);
      for (int i = 0; i < kLoads; ++i) {
        FileID id = writeResult("http://mail.example/", "<form name=f><input name=x value=" +
                                                           value + "></form><br>");
        // A failure just skips the round and leaves the count short. The main thread then reports
        // it after the join, by comparing with kLoads.
        if (id == kNoFile || !loadResult(&own, id)) continue;
        // The file goes as soon as the page is loaded, and the property is read afterwards, so the
        // loaded page must not depend on it any more.
        deleteScratchFile(id);
        // Node 0 is the form and node 1 its input. Each thread writes a value of its own, so text
        // leaking in from another engine would not match.
        WStringPtr text(elementProperty(&own, 1, u"value"));
        if (text && narrowOf(text.get()) == value) ++good[t];
      }
    });
  // All threads must have ended before the counts are read.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(good[t], kLoads) << t;
}

}  // namespace
