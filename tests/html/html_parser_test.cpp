/*
 * Feeds small pages to the HTML parser and compares the resulting nodes, written out as one line
 * of text, with what is expected. A recording host stands in for the engine: the parser asks it to
 * run scripts and to register forms and controls, and it logs each request and answers from two
 * flags. Text that its scripts write goes into a write buffer, which is parsed back into the same
 * document through the same host. The fixture opens the scratch folder and the buffer before each
 * test, and tests that parse several pages reset the document between them. The last tests call
 * the pool, entity and name functions directly, without a page.
 */
#include "mq/html/html_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scratch.h"
#include "mq/html/html_limits.h"
#include "tests/common/test_dir.h"

namespace {

std::string narrow(const WChar* s) {
  std::string r;
  for (; s && *s; ++s) {
    if (*s < 0x80) r += char(*s);
    else { char b[12]; std::snprintf(b, sizeof b, "\\u%04X", unsigned(*s)); r += b; }
  }
  return r;
}

std::u16string wide(const std::string& s) {
  std::u16string r;
  // Each byte becomes one unit, without any UTF-8 decoding. Going through unsigned char keeps
  // bytes from 0x80 up from being sign-extended.
  for (unsigned char c : s) r += char16_t(c);
  return r;
}

// A host that records what the parser asks for. Its "scripts" understand one form,
// write("..."), which appends the quoted text to the write buffer.
struct FakeHost : HtmlParseHost {
  // The host only borrows the document. It must be set before parsing, because flushWrites and
  // registerElement use it.
  HtmlDocument* doc = nullptr;
  WriteBuffer buffer;
  std::vector<std::string> log;
  // These two flags are what the host answers when the parser asks whether a form or a select is
  // open, so they decide which controls get registered.
  bool formOpen = false, selectOpen = false;

  void runScriptBlock(const WChar* text, size_t length) override {
    std::u16string code(text, length);
    log.push_back("run:" + narrow(code.c_str()));
    // Finds each write("...") in turn. For write("<br>") at offset 0 the text starts at 7, the
    // length of write(", and ends at 11, so four units are appended. The search goes on from the
    // end of the quoted text, and a write that is never closed ends the loop.
    for (size_t at = 0; (at = code.find(u"write(\"", at)) != std::u16string::npos;) {
      size_t start = at + 7, end = code.find(u"\")", start);
      if (end == std::u16string::npos) break;
      appendWritten(&buffer, code.data() + start, end - start);
      at = end;
    }
  }
  void runScriptSource(const WChar* url) override { log.push_back("src:" + narrow(url)); }
  // The written text is parsed into the same document with this same host, so a script inside it
  // runs through runScriptBlock again.
  bool flushWrites() override { return flushWriteBuffer(&buffer, doc, this); }
  void requestNavigation(const WChar* url) override { log.push_back("go:" + narrow(url)); }
  bool hasFormsArray() override { return true; }
  bool hasCurrentElements() override { return formOpen; }
  bool hasCurrentOptions() override { return selectOpen; }
  void registerForm(int32_t node) override {
    // A new form takes over without the old one being closed, and also ends any select that was
    // left open.
    formOpen = true;
    selectOpen = false;
    log.push_back("form:" + std::to_string(node));
  }
  void registerElement(int32_t node) override {
    // Any control other than a select closes the open select, so later text is no longer taken for
    // option text.
    selectOpen = doc->nodes[node].tag == kTagSelect;
    log.push_back("element:" + std::to_string(node));
  }
  void registerOption(int32_t node) override { log.push_back("option:" + std::to_string(node)); }
  void endForm() override { formOpen = selectOpen = false; }
  void endSelect() override { selectOpen = false; }
  void setOptionText(int32_t offset) override {
    // Text that arrives while no select is open is dropped here and never reaches the log.
    if (selectOpen) log.push_back("optiontext:" + narrow(poolText(doc, offset)));
  }
  void setTextareaText(int32_t node, int32_t offset) override {
    log.push_back("textarea:" + std::to_string(node) + ":" + narrow(poolText(doc, offset)));
  }
  void setBodyOnload(int32_t offset) override {
    log.push_back("onload:" + narrow(poolText(doc, offset)));
  }
};

// Nodes as text: tag names, attributes as name=value (name! without value), strings in
// quotes, each followed by the node's table index when it is in a table.
std::string dump(const HtmlDocument& doc) {
  // Nodes are joined by single spaces. For example, an input with type=text and a bare checked
  // reads input[type=text,checked!].
  std::string out;
  for (int32_t i = 0; i < doc.nodeCount; ++i) {
    const HtmlNode& n = doc.nodes[i];
    if (!out.empty()) out += ' ';
    if (n.tag == kTagString) out += "\"" + narrow(poolText(&doc, n.data)) + "\"";
    else if (n.tag == kTagComment) out += "<!" + narrow(poolText(&doc, n.data)) + ">";
    else out += tagName(HtmlTag(n.tag));
    for (int k = 0; k < n.attributeCount; ++k) {
      const HtmlAttribute& a = doc.attributes[n.firstAttribute + k];
      out += std::string(k ? "," : "[") + attributeName(HtmlAttr(a.name));
      // The value is an offset into the text pool, and a negative one means that there is no text.
      // An empty value="" therefore also prints as value!.
      out += a.value < 0 ? "!" : "=" + narrow(poolText(&doc, a.value));
      if (k + 1 == n.attributeCount) out += "]";
    }
    if (n.table >= 0) out += "@" + std::to_string(n.table);
  }
  return out;
}

class HtmlParse : public ::testing::Test {
 protected:
  TestDir tmp;
  HtmlDocument doc;
  FakeHost host;
  void SetUp() override {
    // TMP has to be set before the scratch folder is opened, so that its files land in this test's
    // own directory.
    setenv("TMP", tmp.path.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQTMP"));
    host.doc = &doc;
    ASSERT_TRUE(openWriteBuffer(&host.buffer));
  }
  void TearDown() override {
    // The buffer and the tree are released while the scratch folder is still open, and the folder
    // is closed last.
    closeWriteBuffer(&host.buffer);
    resetDocumentTree(&doc);
    ScratchDir::close();
  }
  // The document is not reset here, so a second page would add to the first: callers that loop
  // must reset it themselves. The table pass has to run before the dump, which prints the table
  // indexes.
  std::string parse(const std::string& page) {
    std::u16string text = wide(page);
    parseHtmlText(&doc, text.c_str(), &host);
    runTablePass(&doc);
    return dump(doc);
  }
};

TEST_F(HtmlParse, TreeShapes) {
  struct Case { const char* page; const char* tree; };
  // In &#1234567890; the nine digits 123456789 are 75BCD15 hex, of which the low 16 bits, CD15,
  // are kept, and "0;" stays as text. In the nested table an inner start tag carries the index of
  // the table around it (0), while its cells, text and end tag carry its own (3). Text with no tag
  // after it, such as "tail text", leaves no node.
  const Case cases[] = {
      {"&amp;&lt;b&gt;<br>", "\"&<b>\" br"},
      {"&AMP;<br>", "\"&AMP;\" br"},
      {"&#65;&#x41;&#X41;<br>", "\"AA\" br"},
      {"a&#0;b&#;c<br>", "\"abc\" br"},
      {"A&B<br>", "\"A&B\" br"},
      {"  &nbsp;x  <br>", "\" x\" br"},
      {"&#1234567890;<br>", "\"\\uCD150;\" br"},  // nine characters are read
      {"<INPUT TYPE=text NAME=q VALUE=\"a &amp; b\">", "input[type=text,name=q,value=a & b]"},
      {"<input value=\"\">", "input[value!]"},
      {"<input name = \"q\">", "input[name!]"},
      {"<a href=x&amp;y>", "a[href=x&amp;y]"},    // unquoted values are raw
      {"<a href=' x '>", "a[href=x]"},
      {"<a href='  '>", "a[href!]"},
      {"<input checked unknown='a>b' name=z>", "input[checked!,name=z]"},
      {"<a\thref=x>t</a>", "\"t\" /a"},           // a tab does not end the tag name
      {"   \r\n  ", ""},
      {"<br>tail text", "br"},
      {"<p>para</p><b>x</b><br/>", "\"para\" \"x\""},
      {"<!-- note --><br>", "<! note > br"},
      {"<!--x--><br>", "<!x> br"},
      {"<!----><br><!-- b -->", "<!> br <! b >"},  // the dashes end an empty comment
      {"<!------><br>", "<!> br"},
      {"<pre> a\n b </pre><br>", "pre \" a\n b \" /pre br"},
      {"<noscript><img src=x.gif>text</noscript>", "\"text\" /noscript"},
      {"<table><tr><td><table><td>in</table></table>",
       "table tr@0 td@0 table@0 td@3 \"in\"@3 /table@3 /table@0"},
      {"</table><br>", "/table br"},
      {"<b x=\"a\"\">y<br>", "\"y\" br"},  // a quote right after a quote opens nothing
      {"<a lang=\"x\"\">y</a>", "a"},      // inside an attribute it does: the rest is quoted
      {"<a title=\"x\">y</a>", "a[title=x] \"y\" /a"},
      {"<button type=submit disabled>Go</button>", "button[type=submit,disabled!] \"Go\" /button"},
      {"<iframe src=\"part/2\"></iframe>", "iframe[src=part/2] /iframe"},
      {"<BASE HREF=\"/app/\" target=_top>", "base[href=/app/]"},
      {"<H2 title=t>Re: x</h2><h6>y</h6>", "h2[title=t] \"Re: x\" /h2 h6 \"y\" /h6"},
  };
  for (const Case& c : cases) {
    resetDocumentTree(&doc);
    EXPECT_EQ(parse(c.page), c.tree) << c.page;
  }
}

TEST_F(HtmlParse, ScriptsRunAndTheirWritingIsParsedInPlace) {
  std::string tree = parse(
      "<script>write(\"<form name=f><input name=x></form>\")</script><br>");
  // The script runs at "</script": what it wrote comes before that end tag.
  EXPECT_EQ(tree, "script form[name=f] input[name=x] /form /script br");
  // Entry 0 is the script run itself. The written form and input follow as nodes 1 and 2, since
  // the script's start tag took node 0.
  EXPECT_EQ(host.log[1], "form:1");
  EXPECT_EQ(host.log[2], "element:2");
  EXPECT_EQ(doc.nodes[2].data, 1);  // element points at its form
  EXPECT_EQ(doc.nodes[1].data, 1);  // a form points at itself
}

// A textarea's content is raw text: tags in it are text, references are decoded, line
// breaks come as LF and the one right after the start tag is dropped.
TEST_F(HtmlParse, TextareaHoldsRawText) {
  struct Case { const char* page; const char* value; const char* tree; };
  // The value is what the host receives and the tree shows the string node, which is trimmed:
  // "line one" plus a line break keeps the break only in the value, and two blanks leave no node
  // at all. A CR LF pair counts as one break, so of two pairs one is dropped and one LF remains.
  const Case cases[] = {
      {"<textarea name=t>a<b>c</b>&amp;d</textarea><br>", "a<b>c</b>&d",
       "textarea[name=t] \"a<b>c</b>&d\" /textarea br"},
      {"<textarea>\nline one\n</textarea>", "line one\n", "textarea \"line one\" /textarea"},
      {"<textarea>\r\n\r\nx</textarea>", "\nx", "textarea \"x\" /textarea"},
      {"<textarea>\n\nx</textarea>", "\nx", "textarea \"x\" /textarea"},
      {"<textarea>a\r\nb\rc</textarea>", "a\nb\nc", "textarea \"a\nb\nc\" /textarea"},
      {"<TEXTAREA>x</TextArea >", "x", "textarea \"x\" /textarea"},
      {"<textarea>a</textareas>b</textarea>", "a</textareas>b",
       "textarea \"a</textareas>b\" /textarea"},
      {"<textarea></textarea><br>", "", "textarea /textarea br"},
      {"<textarea>  </textarea>", "  ", "textarea /textarea"},
      {"<textarea>rest <br> of it", "rest <br> of it", "textarea \"rest <br> of it\""},
      {"<textarea><script>write(\"<br>\")</script></textarea>",
       "<script>write(\"<br>\")</script>",
       "textarea \"<script>write(\"<br>\")</script>\" /textarea"},
  };
  for (const Case& c : cases) {
    resetDocumentTree(&doc);
    host.log.clear();
    EXPECT_EQ(parse(c.page), c.tree) << c.page;
    // The textarea is node 0 and its text must be the only entry. A script run from inside it
    // would add a "run:" entry.
    std::vector<std::string> want{std::string("textarea:0:") + c.value};
    EXPECT_EQ(host.log, want) << c.page;   // nothing inside ran
  }
}

// Markup that scripts write is part of the token stream: a form it opens takes the
// controls after it, written or not, until an end tag or the next form.
TEST_F(HtmlParse, WrittenFormStaysOpen) {
  struct Case { const char* page; const char* members; };
  // Each member reads name@form, with the node index of its form. In the last row script is 0,
  // form f 1, its end tag 2, input a 3, the second script 4 and form g 5, hence b@5.
  const Case cases[] = {
      {"<script>write(\"<form name=f>\")</script><input name=a><input name=b></form>"
       "<input name=c>", "a@1 b@1"},
      {"<script>write(\"<form name=f>\")</script><script>write(\"<input name=a>\")</script>"
       "<select name=b></select></form>", "a@1 b@1"},
      {"<script>write(\"<form name=f>\")</script><input name=a>"
       "<script>write(\"</form>\")</script><input name=b>", "a@1"},
      {"<script>write(\"<form name=f>\")</script><input name=a>"
       "<script>write(\"<form name=g>\")</script><textarea name=b></textarea>", "a@1 b@5"},
  };
  for (const Case& c : cases) {
    resetDocumentTree(&doc);
    host.log.clear();
    // Some of these pages never close their form, so the flags would carry over and the next page
    // would start inside one.
    host.formOpen = host.selectOpen = false;
    parse(c.page);
    std::string members;
    for (const std::string& entry : host.log) {
      if (entry.rfind("element:", 0) != 0) continue;
      // The number starts after the eight characters of "element:" and is the node index, from
      // which the name and the form are then read.
      int32_t node = std::stoi(entry.substr(8));
      const HtmlAttribute* name = findAttribute(&doc, node, kAttrName);
      members += (members.empty() ? "" : " ") + narrow(poolText(&doc, name ? name->value : -1)) +
                 "@" + std::to_string(doc.nodes[node].data);
    }
    EXPECT_EQ(members, c.members) << c.page;
  }
}

// A body start tag leaves no node; its onload text goes to the host.
TEST_F(HtmlParse, BodyGivesItsOnloadAndNoNode) {
  struct Case { const char* page; const char* tree; std::vector<std::string> log; };
  // The tag name must match as a whole, so bodyx is not a body. Inside noscript a body is skipped
  // without reporting its onload, and a second body reports its own as well.
  const Case cases[] = {
      {"<body onload=\"init()\" bgcolor=white><br>", "br", {"onload:init()"}},
      {"<BODY>x<br>", "\"x\" br", {}},
      {"<body onload=go()><body onload=again()><br>", "br", {"onload:go()", "onload:again()"}},
      {"<noscript><body onload=x()></noscript><br>", "/noscript br", {}},
      {"<a>b</a><bodyx onload=x()><br>", "a \"b\" /a br", {}},
  };
  for (const Case& c : cases) {
    resetDocumentTree(&doc);
    host.log.clear();
    EXPECT_EQ(parse(c.page), c.tree) << c.page;
    EXPECT_EQ(host.log, c.log) << c.page;
  }
}

TEST_F(HtmlParse, ButtonsRegisterWithTheirForm) {
  parse("<form name=f><button name=go>Go</button></form><button>out</button>");
  // This has to stop the test when entries are missing, because the next lines index the log
  // directly.
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "form:0");
  EXPECT_EQ(host.log[1], "element:1");
  EXPECT_EQ(doc.nodes[1].data, 0);
  EXPECT_EQ(host.log.size(), 2u);   // outside a form a button belongs to none
  // Node 5 is the second button, after form, button, "Go" and the two end tags. A control without
  // a form has -1 as its form index.
  EXPECT_EQ(doc.nodes[5].data, -1);
}

TEST_F(HtmlParse, ScriptLanguagesAndCommentWrapping) {
  parse("<script language=\"VBScript\">MsgBox 1</script>"
        "<script language=JavaScript1.2>one()</script>"
        "<script><!--\ntwo() < three()\n//--></script>");
  // The VBScript block is skipped, so only two runs are logged. JavaScript1.2 and a block without
  // a language both run.
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "run:one()");
  // The comment opener and the closing arrow are removed, while the two slashes stay and are just
  // an empty comment to the script. The "<" before three() does not start a tag.
  EXPECT_EQ(host.log[1], "run:two() < three()\n//");
}

TEST_F(HtmlParse, ScriptSourceAndMetaRefresh) {
  parse("<script src=\"lib.js\"></script>"
        "<meta http-equiv=\"Refresh\" content=\"0; URL=next.html\">");
  ASSERT_EQ(host.log.size(), 2u);
  // A script with a source gives only the source entry: its empty body must not add a run.
  EXPECT_EQ(host.log[0], "src:lib.js");
  EXPECT_EQ(host.log[1], "go:next.html");
}

TEST_F(HtmlParse, SelectOptionsTakeTheirLastText) {
  parse("<form><select name=s><option value=1>One<option value=2 selected>Two<b>!</b>"
        "</select></form><option>outside");
  // The b tag leaves no node but still splits the text, so option 4 gets "Two" and then "!", and a
  // host that stores each one ends up with the last. The option after the form lies outside any
  // select and is not reported.
  std::vector<std::string> want = {"form:0", "element:1", "option:2", "optiontext:One",
                                   "option:4", "optiontext:Two", "optiontext:!"};
  EXPECT_EQ(host.log, want);
}

TEST_F(HtmlParse, InnerDocumentIsCutOut) {
  std::string page = "<html><body><html><b>mail</b></html>after</html>";
  parse(page);
  ASSERT_NE(doc.innerFile, kNoFile);
  size_t n = 0;
  NarrowPtr bytes(readScratchFile(doc.innerFile, &n));
  std::string inner;
  // The file holds UTF-16LE text, and for ASCII the low byte comes first, so taking every second
  // byte gives the characters back.
  for (size_t i = 0; i < n; i += 2) inner += bytes.get()[i];
  // The cut-out is the page's source as written: it still has the b tags, although they leave no
  // nodes in the tree.
  EXPECT_EQ(inner, "<html><b>mail</b></html>");
  EXPECT_EQ(doc.innerFirstNode, 1);
  // Nodes so far minus the first plus one: html, "mail", /html and the node after.
  EXPECT_EQ(doc.innerNodeCount, 4);
}

TEST_F(HtmlParse, TruncatedInputEndsQuietly) {
  const char* pages[] = {"<a href=\"unterminated", "<!-- open comment", "<input name",
                         "<script>never closed", "<a href=x", "<"};
  for (const char* p : pages) {
    resetDocumentTree(&doc);
    parse(p);  // must neither crash nor hang
  }
  resetDocumentTree(&doc);
  // The quote never closes, so the value is lost, but the tag and the attribute name read so far
  // are kept.
  EXPECT_EQ(parse("<a href=\"x"), "a[href!]");
}

TEST_F(HtmlParse, SelfWritingScriptIsBounded) {
  // Each level writes a script that writes another one: nesting stops at the bound.
  struct Recursive : FakeHost {
    int runs = 0;
    void runScriptBlock(const WChar*, size_t) override {
      ++runs;
      const std::u16string again = u"<script>x</script>";
      // Each run writes the same script again, so without a bound this would never end.
      appendWritten(&buffer, again.data(), again.size());
    }
  } deep;
  HtmlDocument other;
  // The fixture's setup covers only its own host, so this one needs its document and its buffer
  // set up by hand before parsing.
  deep.doc = &other;
  ASSERT_TRUE(openWriteBuffer(&deep.buffer));
  std::u16string text = u"<script>x</script>";
  parseHtmlText(&other, text.c_str(), &deep);
  // One run comes from the page itself, and each permitted level of written text adds one more.
  EXPECT_EQ(deep.runs, kMaxWriteNesting + 1);
  closeWriteBuffer(&deep.buffer);
}

// Relative references point from the first base element with an href, itself resolved
// against the page; without one, from the page.
TEST_F(HtmlParse, BaseElementSetsWhereReferencesPoint) {
  struct Case { const char* page; const char16_t* ref; const char16_t* target; };
  // The page lies in /a/, so "../up/" gives /up/ and a base without a usable href falls back to
  // /a/. An empty or javascript: href does not count, nor does a base that only has a target, so
  // the search moves on to the next one.
  const Case cases[] = {
      {"<a href=x>", u"x", u"http://h.example/a/x"},
      {"<base href=\"/app/v2/\"><form action=auth/login.jsp>", u"auth/login.jsp",
       u"http://h.example/app/v2/auth/login.jsp"},
      {"<base href=../up/>", u"x", u"http://h.example/up/x"},
      {"<base href=/z/>", u"#s", u"http://h.example/z/#s"},
      {"<base href=/z/>", u"http://other.example/y", u"http://other.example/y"},
      {"<base target=_top><base href=http://other.example/z/>", u"x",
       u"http://other.example/z/x"},
      {"<base href=/first/><base href=/second/>", u"x", u"http://h.example/first/x"},
      {"<base href=\"\">", u"x", u"http://h.example/a/x"},
      {"<base href=\"javascript:go()\">", u"x", u"http://h.example/a/x"},
      {"<script>write(\"<base href=/w/>\")</script>", u"x", u"http://h.example/w/x"},
  };
  // The query and fragment are there to show that they play no part when a reference is resolved.
  const char16_t* pageUrl = u"http://h.example/a/p.html?q#top";
  for (const Case& c : cases) {
    resetDocumentTree(&doc);
    parse(c.page);
    WStringPtr got(resolveInDocument(&doc, pageUrl, c.ref));
    ASSERT_TRUE(got) << c.page;
    EXPECT_EQ(narrow(got.get()), narrow(c.target)) << c.page;
  }
  resetDocumentTree(&doc);
  parse("<br>");
  WStringPtr base(documentBaseUrl(&doc, pageUrl));
  // With no base element, the page URL comes back whole, including its query and fragment.
  EXPECT_EQ(narrow(base.get()), narrow(pageUrl));
}

TEST(HtmlPool, GrowsInSteps) {
  HtmlDocument doc;
  std::u16string text(3000, u'x');
  // The result is the offset of the stored text. Ten units and a terminator take 11 places, so the
  // next text starts at 11 and ends at 11 + 3001 = 3012.
  ASSERT_EQ(poolAppend(&doc, text.data(), 10), 0);
  EXPECT_EQ(doc.poolCapacity, kPoolGrowth);
  EXPECT_EQ(poolAppend(&doc, text.data(), 3000), 11);
  EXPECT_EQ(doc.poolCapacity, 2 * kPoolGrowth);  // 3012 rounded up to 4096
  // 300 nodes need a second growth step, so the capacity doubles once, and nodes written before
  // the move must survive it.
  for (int i = 0; i < 300; ++i) ASSERT_GE(appendNode(&doc, kTagBr), 0);
  EXPECT_EQ(doc.nodeCapacity, int32_t(2 * kNodeGrowth));
  // A node without attributes has -1 here, not 0, which would be a valid index.
  EXPECT_EQ(doc.nodes[299].firstAttribute, -1);
}

TEST(HtmlTables, EntitiesAndNames) {
  EXPECT_EQ(lookupEntity(u"amp", 3), u'&');
  EXPECT_EQ(lookupEntity(u"nbsp", 4), u' ');
  EXPECT_EQ(lookupEntity(u"euro", 4), 0x20AC);
  // Entity names are matched by exact case, and 0 means not found. Tag and attribute names,
  // checked below, are matched in any case.
  EXPECT_EQ(lookupEntity(u"AMP", 3), 0);
  EXPECT_EQ(lookupEntity(u"Aacute", 6), 0xC1);
  EXPECT_EQ(lookupTag(u"TextArea", 8), kTagTextarea);
  EXPECT_EQ(lookupTag(u"/SCRIPT", 7), kTagEndScript);
  // The slash is part of the name that is looked up, and an end tag is known only if it has an
  // entry of its own, as /script does and /br does not.
  EXPECT_EQ(lookupTag(u"/br", 3), kTagUnknown);
  EXPECT_EQ(lookupAttribute(u"HTTP-EQUIV", 10), kAttrHttpEquiv);
  EXPECT_EQ(lookupAttribute(u"ID", 2), kAttrId);
  EXPECT_EQ(lookupAttribute(u"class", 5), kAttrUnknown);
}

}  // namespace
