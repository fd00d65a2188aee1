// The six form actions through the server: what each stores, which flags and
// servers follow, and where the "complete" page leads.
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <string>
#include "common/settings_store.h"
#include "mq/core/app.h"
#include "mq/core/fetch_proxy.h"
#include "mq/pop3/pop3_server.h"
#include "mq/settings/proxy_list.h"
#include "tests/settings/server_fixture.h"

namespace {

// Posts forms to a running server and looks at the page, the settings store, the files and the
// servers afterwards. The bars in vars.htm let a test match the text of one variable from end to
// end.
class FormActions : public SettingsServerTest {
 protected:
  void SetUp() override {
    SettingsServerTest::SetUp();
    writeFile("html/complete.htm", "NEXT=$REDIRECT\n");
    writeFile("html/en_complete.htm", "EN NEXT=$REDIRECT\n");
    writeFile("html/refused.htm", "REFUSED NEXT=$REDIRECT\n$REFUSED\n");
    writeFile("html/ja_refused.htm", "JA REFUSED\n$REFUSED\n");
    writeFile("html/vars.htm",
              "$DELETE_MAIL|$USE_WAN|$SETUP_WAN|$DEFAULT_POLICY|$USE_PROXY|$SMTP_PORT|"
              "$POP3_STAT|$AUTO_MB|$FILTER_LIST|$ALIAS_LIST|$PROXY_LIST|\n");
  }
  // The default of -999 keeps a missing key from passing as a stored 0.
  int setting(const char* key) { return App::settings().integer(key, -999); }
  std::string complete(const std::string& path, const std::string& body) {
    return bodyOf(post(path, body));
  }
  // Uses EXPECT because ASSERT can only stand in a function that returns void.
  ProxyRecord record(const char* address) {
    ProxyRecord r;
    EXPECT_TRUE(r.set(address, "", ""));
    return r;
  }
};

// Browsers send nothing for an unchecked box, so a box missing from the body must be stored as 0,
// and the App flags must follow. Without a REDIRECT field the page leads to welcome.
TEST_F(FormActions, SetValueResetsUncheckedBoxesAndMovesThePop3Server) {
  int first = freePort(), second = freePort();
  ASSERT_TRUE(Pop3Server::start(first));
  App::settings().setInt(u"DELETE_MAIL", 1);
  App::settings().setInt(u"USE_WAN", 1);
  App::settings().setInt(u"SETUP_WAN", 1);
  App::setDeleteOnQuit(true);
  App::setAcceptRemote(true);
  std::string next = complete("/setvalue", "POP3_PORT=" + std::to_string(second) + "&SMTP_PORT=25");
  EXPECT_EQ(next, "NEXT=welcome\n");
  EXPECT_EQ(setting("DELETE_MAIL"), 0);
  EXPECT_EQ(setting("USE_WAN"), 0);
  EXPECT_EQ(setting("SETUP_WAN"), 0);
  EXPECT_EQ(setting("POP3_PORT"), second);
  EXPECT_FALSE(App::deleteOnQuit());
  EXPECT_FALSE(App::acceptRemote());
  EXPECT_EQ(Pop3Server::port(), second);
  // A real connection shows that the new port is listening, beyond what port() says.
  int probe = connectLoopback(second);
  EXPECT_NE(probe, -1);
  if (probe >= 0) close(probe);
}

TEST_F(FormActions, SetValueTakesGoodValuesAndRefusesBadOnes) {
  // A refused value keeps what the key held before; the page names the field and why.
  struct Case { const char* body; const char* key; int before; int stored; const char* why; };
  // Each row puts before into the store, posts body and expects stored; why is null where the
  // value is accepted. DELETE_MAIL=7 stays 1, though a missing DELETE_MAIL would become 0: refused
  // and absent are different cases. In 1+1+1+0 each plus decodes to a space, and the message shows
  // the decoded, HTML-escaped value.
  const Case cases[] = {
      {"USE_WAN=1", "USE_WAN", 0, 1, nullptr},
      {"USE_WAN=5", "USE_WAN", 1, 1, "USE_WAN: \"5\""},
      {"SETUP_WAN=true", "SETUP_WAN", 0, 1, nullptr},
      {"DELETE_MAIL=7", "DELETE_MAIL", 1, 1, "is neither on (1) nor off (0)"},
      {"AUTO_MB=1", "AUTO_MB", 0, 1, nullptr},
      {"AUTO_MB=3", "AUTO_MB", 0, 0, "AUTO_MB"},
      {"SMTP_PORT=2525", "SMTP_PORT", 25, 2525, nullptr},
      {"SMTP_PORT=0", "SMTP_PORT", 26, 26, "SMTP_PORT: 0 is not a port number (1 to 65535)."},
      {"SMTP_PORT=99999", "SMTP_PORT", 26, 26, "99999 is not a port number"},
      {"SMTP_PORT=-5", "SMTP_PORT", 26, 26, "-5 is not a port number"},
      {"SMTP_PORT=abc", "SMTP_PORT", 26, 26, "\"abc\" is not a number"},
      {"SMTP_PORT=1+1+1+0", "SMTP_PORT", 26, 26, "\"1 1 1 0\" is not a number"},
      {"SMTP_PORT=%3Cb%3E", "SMTP_PORT", 26, 26, "\"&lt;b&gt;\" is not a number"},
      {"POP3_PORT=abc", "POP3_PORT", 1110, 1110, "POP3_PORT"},
      {"POP3_PORT=0", "POP3_PORT", 1110, 1110, "POP3_PORT: 0 is not a port number"},
  };
  for (const Case& c : cases) {
    // The store takes UTF-16 keys; these are plain ASCII, so widening each char is enough.
    std::u16string key(c.key, c.key + std::strlen(c.key));
    App::settings().setInt(key.c_str(), c.before);
    std::string page = complete("/setvalue", c.body);
    EXPECT_EQ(setting(c.key), c.stored) << c.body;
    if (c.why) {
      EXPECT_EQ(page.rfind("REFUSED NEXT=welcome\n<li>", 0), 0u) << page;
      EXPECT_NE(page.find(c.why), std::string::npos) << page;
    } else {
      EXPECT_EQ(page, "NEXT=welcome\n") << c.body;
    }
  }
  // Checks the way from the form to the flags and back to the page: the boxes are first set and
  // shown as CHECKED, then a post that leaves DELETE_MAIL out shows the box without it.
  complete("/setvalue", "USE_WAN=1&DELETE_MAIL=1");
  EXPECT_TRUE(App::acceptRemote());
  EXPECT_TRUE(App::deleteOnQuit());
  EXPECT_NE(bodyOf(get("/vars")).find("NAME=DELETE_MAIL CHECKED VALUE=1"), std::string::npos);
  complete("/setvalue", "SMTP_PORT=25");
  EXPECT_NE(bodyOf(get("/vars")).find("<INPUT TYPE=CHECKBOX NAME=DELETE_MAIL VALUE=1>"), std::string::npos);
}

// One post with two bad fields must list both, in the text and on the template of the current
// language.
TEST_F(FormActions, RefusalsAreToldInThePagesLanguage) {
  App::setLanguageCode("ja");
  std::string page = complete("/setvalue", "SMTP_PORT=x&USE_WAN=2");
  EXPECT_EQ(page.rfind("JA REFUSED\n", 0), 0u) << page;
  EXPECT_NE(page.find("SMTP_PORT: 「x」は数値ではありません。"), std::string::npos) << page;
  EXPECT_NE(page.find("USE_WAN: 「2」はオン（1）でもオフ（0）でもありません。"), std::string::npos);
}

TEST_F(FormActions, ChangesReachTheFileAtOnceAndHandEditsStay) {
  complete("/setvalue", "SMTP_PORT=2526&DELETE_MAIL=1");
  std::string first = readFile("mq.ini");
  EXPECT_NE(first.find("SMTP_PORT=2526\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("DELETE_MAIL=1\r\n"), std::string::npos) << first;
  // Edited by hand while running: a key the form does not touch and one it does.
  writeFile("mq.ini", "[generic]\r\nPOP3_TIMEOUT=77\r\nDELETE_MAIL=1\r\nSMTP_PORT=9\r\n");
  complete("/setvalue", "SMTP_PORT=2527");
  // Keys already in the file keep their place and missing ones are appended. POP3_TIMEOUT=77
  // survives from the hand edit, DELETE_MAIL drops to 0 because the post lacks it, SMTP_PORT goes
  // from 9 to 2527, and POP3_PORT is written with its default.
  EXPECT_EQ(readFile("mq.ini"),
            "[generic]\r\nPOP3_TIMEOUT=77\r\nDELETE_MAIL=0\r\nSMTP_PORT=2527\r\n"
            "USE_WAN=0\r\nSETUP_WAN=0\r\nAUTO_MB=0\r\nPOP3_PORT=" +
                std::to_string(App::defaultPop3Port()) + "\r\n");
  EXPECT_EQ(setting("POP3_TIMEOUT"), 77);  // the store follows the file
  complete("/setfilter", "DEFAULT_POLICY=1");
  complete("/language", "LANGUAGE=ja");
  std::string last = readFile("mq.ini");
  EXPECT_NE(last.find("DEFAULT_POLICY=1\r\n"), std::string::npos) << last;
  EXPECT_NE(last.find("LANGUAGE=ja\r\n"), std::string::npos) << last;
  // No mq.ini.new may be left once the save is done.
  EXPECT_EQ(access((dir + "/mq.ini.new").c_str(), F_OK), -1);
}

TEST_F(FormActions, UnwritableSettingsFileIsToldOnThePage) {
  // A directory of that name blocks the file even when the test runs as root, which permission
  // bits would not do.
  mkdir((dir + "/mq.ini.new").c_str(), 0700);  // the new file cannot be created
  std::string page = complete("/setvalue", "SMTP_PORT=2528");
  EXPECT_NE(page.find("the settings file could not be written (mq.ini)"), std::string::npos) << page;
  rmdir((dir + "/mq.ini.new").c_str());
}

// The new port has to be bound before the old server is given up or the setting stored; otherwise
// a failed bind would leave no server, or a setting that does not match it.
TEST_F(FormActions, Pop3PortThatCannotBeBoundKeepsTheOldPortAndServer) {
  int first = freePort();
  ASSERT_TRUE(Pop3Server::start(first));
  App::settings().setInt(u"POP3_PORT", first);
  // The settings server's own port cannot be bound a second time.
  std::string page = complete("/setvalue", "POP3_PORT=" + std::to_string(port));
  EXPECT_NE(page.find("POP3_PORT: port " + std::to_string(port) + " cannot be used"), std::string::npos) << page;
  EXPECT_EQ(setting("POP3_PORT"), first);
  EXPECT_TRUE(Pop3Server::running());
  EXPECT_EQ(Pop3Server::port(), first);
  EXPECT_NE(bodyOf(get("/vars")).find("|Working|"), std::string::npos);
}

// With no server running there is nothing to keep: the stored port stays at 1110, and the failed
// attempt must not start a server on that port either.
TEST_F(FormActions, UnbindablePortLeavesAnAbsentPop3ServerStopped) {
  App::settings().setInt(u"POP3_PORT", 1110);
  std::string page = complete("/setvalue", "POP3_PORT=" + std::to_string(port));
  EXPECT_NE(page.find("cannot be used"), std::string::npos) << page;
  EXPECT_EQ(setting("POP3_PORT"), 1110);
  EXPECT_FALSE(Pop3Server::running());
  EXPECT_NE(bodyOf(get("/vars")).find("|Stopped|"), std::string::npos);
}

// Values that are no plain page name fall back to welcome. Decoded, the second is //evil.example,
// which a browser takes as another host, and the third holds a quote and a tag that would end the
// attribute around it. The last one consists of allowed characters but is 34 long.
TEST_F(FormActions, RedirectMustBeAShortPageName) {
  struct Case { const char* value; const char* next; };
  const Case cases[] = {{"ja_setup", "ja_setup"}, {"%2F%2Fevil.example", "welcome"},
                        {"a%22%3E%3Cscript%3E", "welcome"},
                        {"0123456789012345678901234567890123", "welcome"}};
  for (const Case& c : cases)
    EXPECT_EQ(complete("/setvalue", std::string("REDIRECT=") + c.value),
              std::string("NEXT=") + c.next + "\n") << c.value;
}

// EN is stored in lower case and also selects the en_ page and the en_setup target. The refused
// codes still get a normal answer, in the language that was set before.
TEST_F(FormActions, LanguageTakesTwoLettersOnly) {
  EXPECT_EQ(complete("/language", "LANGUAGE=EN"), "EN NEXT=en_setup\n");
  EXPECT_EQ(App::settings().text("LANGUAGE"), "en");
  // Two letters and the terminating zero.
  char code[3];
  App::languageCode(code);
  EXPECT_STREQ(code, "en");
  EXPECT_EQ(complete("/language", "LANGUAGE=eng"), "EN NEXT=en_setup\n");
  EXPECT_EQ(complete("/language", "LANGUAGE=.."), "EN NEXT=en_setup\n");
  EXPECT_EQ(App::settings().text("LANGUAGE"), "en");
}

// A GET brings no form. An empty string from get means that not even a status line came back,
// unlike the 404 for /addproxy, which has no page file in html.
TEST_F(FormActions, ActionsWithoutABody) {
  // These three run and find nothing to read: no answer.
  for (const char* path : {"/language", "/setalias", "/setfilter"})
    EXPECT_EQ(get(path), "") << path;
  // These are served as pages instead.
  writeFile("html/setvalue.htm", "PAGE\n");
  EXPECT_EQ(bodyOf(get("/setvalue")), "PAGE\n");
  EXPECT_NE(get("/addproxy").find("404"), std::string::npos);
}

TEST_F(FormActions, LongBodyIsReadCompletelyBeforeTheAction) {
  // The body is 12 + 5 + 4960 + 17 = 4994 bytes, so it does not fit in 4096. REDIRECT stands last,
  // and en_last can only appear on the page if the tail was read.
  std::string body = "SMTP_PORT=25&PAD=" + std::string(5000 - 40, 'x') + "&REDIRECT=en_last";
  ASSERT_GT(body.size(), 4096u);
  EXPECT_EQ(complete("/setvalue", body), "NEXT=en_last\n");
}

// A foreign Origin or Referer, and also the literal null, gets no answer at all and leaves the
// store as it was. The server's own address with its port passes. Each extra header must bring its
// own line end.
TEST_F(FormActions, ForeignOriginOrRefererChangesNothing) {
  App::settings().setInt(u"SMTP_PORT", 2525);
  std::string own = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(post("/setvalue", "SMTP_PORT=26", "Origin: http://evil.example\r\n"), "");
  EXPECT_EQ(post("/setvalue", "SMTP_PORT=26", "Referer: http://evil.example/form\r\n"), "");
  EXPECT_EQ(post("/setvalue", "SMTP_PORT=26", "Origin: null\r\n"), "");
  EXPECT_EQ(setting("SMTP_PORT"), 2525);
  EXPECT_NE(post("/setvalue", "SMTP_PORT=26", "Origin: " + own + "\r\nReferer: " + own + "/setup\r\n"), "");
  EXPECT_EQ(setting("SMTP_PORT"), 26);
}

TEST_F(FormActions, SetFilterRewritesTheRules) {
  complete("/setfilter", "FILTER_LIST=accept-10.0.0.*%0D%0Adeny-*&DEFAULT_POLICY=1");
  EXPECT_EQ(readFile("filter.ini"), "accept-10.0.0.*\r\ndeny-*");
  EXPECT_EQ(setting("DEFAULT_POLICY"), 1);
  std::string vars = bodyOf(get("/vars"));
  EXPECT_NE(vars.find("NAME=DEFAULT_POLICY CHECKED"), std::string::npos);
  // The file has no line end after its last rule, but the page adds one.
  EXPECT_NE(vars.find("|accept-10.0.0.*\r\ndeny-*\r\n|"), std::string::npos);
  // A missing FILTER_LIST leaves the rules alone, while the missing DEFAULT_POLICY box is read as
  // unchecked and becomes 0.
  complete("/setfilter", "REDIRECT=x");
  EXPECT_EQ(setting("DEFAULT_POLICY"), 0);
  EXPECT_EQ(readFile("filter.ini"), "accept-10.0.0.*\r\ndeny-*");
}

// Only the first equals sign separates the field name; the encoded ones belong to the aliases. The
// action puts the [generic] line in front, so that SettingsStore can load the file, and the page
// shows the list without that line.
TEST_F(FormActions, SetAliasReplacesTheFileWhole) {
  EXPECT_EQ(complete("/setalias", "ALIAS_LIST=me%3Dmy.name%40mail.example%0D%0Ax%3Dy%40z&REDIRECT=en_setup"),
            "NEXT=en_setup\n");
  EXPECT_EQ(readFile("alias.ini"), "[generic]\r\nme=my.name@mail.example\r\nx=y@z");
  EXPECT_EQ(access((dir + "/alias.ini.tmp").c_str(), F_OK), -1);
  EXPECT_NE(bodyOf(get("/vars")).find("|me=my.name@mail.example\r\nx=y@z|"), std::string::npos);
  SettingsStore aliases;
  ASSERT_TRUE(aliases.load((dir + "/alias.ini").c_str()));
  EXPECT_EQ(aliases.text("me"), "my.name@mail.example");
  // A post without the field leaves the aliases alone.
  complete("/setalias", "REDIRECT=en_setup");
  EXPECT_EQ(readFile("alias.ini"), "[generic]\r\nme=my.name@mail.example\r\nx=y@z");
}

// The new text goes to alias.ini.tmp first, so when that file cannot be created the old aliases
// must still be complete.
TEST_F(FormActions, AliasFileStaysWhenTheNewOneCannotBeWritten) {
  writeFile("alias.ini", "[generic]\r\nold=a@b\r\n");
  mkdir((dir + "/alias.ini.tmp").c_str(), 0700);  // the temporary file cannot be created
  complete("/setalias", "ALIAS_LIST=new%3Dc%40d");
  EXPECT_EQ(readFile("alias.ini"), "[generic]\r\nold=a@b\r\n");
  rmdir((dir + "/alias.ini.tmp").c_str());
}

TEST_F(FormActions, AddProxyAppendsUsableRecords) {
  EXPECT_EQ(complete("/addproxy", "PROXY_ADDR_PORT=proxy.example.org%3A8080&PROXY_USER=u&PROXY_PASSWORD=p+w"),
            "NEXT=setup\n");
  ProxyList list = programProxyList(App::settings());
  // Points the list at the file the server under test writes, so both see the same records.
  list.path = dir + "/proxy.ini";
  ASSERT_EQ(list.count(), 1);
  ProxyRecord r;
  ASSERT_TRUE(list.read(0, &r));
  EXPECT_STREQ(r.address(), "proxy.example.org:8080");
  EXPECT_STREQ(r.user(), "u");
  EXPECT_STREQ(r.password(), "p w");
  // The address must not stand in the file as plain text.
  EXPECT_EQ(readFile("proxy.ini").find("proxy.example.org"), std::string::npos);
  struct Case { const char* body; const char* why; };
  const Case refused[] = {
      {"PROXY_ADDR_PORT=no-port-here", "is not host:port"},
      {"PROXY_ADDR_PORT=host%3Anotaport", "\"host:notaport\" is not host:port"},
      {"PROXY_ADDR_PORT=host%3A70000", "is not host:port"},
      {"PROXY_ADDR_PORT=%3A8080", "is not host:port"},
      {"PROXY_ADDR_PORT=a+b%3A8080", "is not host:port"},
  };
  // None of these may add a record: each lacks a host, lacks a port from 1 to 65535, or has a
  // space in the host. The count after the loop confirms it.
  for (const Case& c : refused)
    EXPECT_NE(complete("/addproxy", c.body).find(c.why), std::string::npos) << c.body;
  EXPECT_EQ(list.count(), 1);
  std::string longPassword(80, 'p');
  std::string page = complete("/addproxy", "PROXY_ADDR_PORT=h%3A2&PROXY_PASSWORD=" + longPassword);
  // The message shows an empty value, so a refused password is not repeated on the page.
  EXPECT_NE(page.find("PROXY_PASSWORD: \"\" is too long"), std::string::npos) << page;
  EXPECT_EQ(page.find(longPassword), std::string::npos);
  // A user without an address adds nothing, so the count of 2 comes from the first record and the
  // one posted next.
  complete("/addproxy", "PROXY_USER=only");
  EXPECT_EQ(complete("/addproxy", "PROXY_ADDR_PORT=10.0.0.1%3A3128"), "NEXT=setup\n");
  EXPECT_EQ(list.count(), 2);
}

// Index 7 names none of the three records. Expanding the list selects the first instead and also
// stores 0, so a GET of the page changes the setting here. Addresses are HTML-escaped.
TEST_F(FormActions, ProxyListShowsRecordsAndRepairsTheIndex) {
  ProxyList list = programProxyList(App::settings());
  list.path = dir + "/proxy.ini";
  for (const char* a : {"a:1", "b<2>:2", "c:3"}) ASSERT_TRUE(list.append(record(a)));
  App::settings().setInt(u"PROXY_INDEX", 7);
  std::string vars = bodyOf(get("/vars"));
  EXPECT_NE(vars.find("<SELECT NAME=PROXY_INDEX SIZE=10><OPTION VALUE=0 SELECTED>a:1</OPTION>"
                      "<OPTION VALUE=1>b&lt;2&gt;:2</OPTION><OPTION VALUE=2>c:3</OPTION></SELECT>"),
            std::string::npos) << vars;
  EXPECT_EQ(setting("PROXY_INDEX"), 0);
}

// CMD=1 takes over the choice and the use flag, CMD=2 deletes the record at PROXY_INDEX. After
// each step the index must still name the intended record, and the proxy used for fetching must
// agree with it.
TEST_F(FormActions, SetProxyChoosesUsesAndDeletes) {
  ProxyList list = programProxyList(App::settings());
  list.path = dir + "/proxy.ini";
  for (const char* a : {"a.example:1", "b.example:2", "c.example:3"}) ASSERT_TRUE(list.append(record(a)));

  EXPECT_EQ(complete("/setproxy", "PROXY_INDEX=2&USE_PROXY=1&CMD=1"), "NEXT=setup\n");
  EXPECT_EQ(setting("PROXY_INDEX"), 2);
  EXPECT_EQ(setting("USE_PROXY"), 1);
  EXPECT_EQ(currentFetchProxy().address, "c.example");
  EXPECT_EQ(currentFetchProxy().port, 3);

  // Deleting an earlier record keeps the chosen one chosen.
  complete("/setproxy", "PROXY_INDEX=0&USE_PROXY=1&CMD=2");
  // Removing record 0 moves c.example from 2 to 1, and the stored index has to move with it.
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(setting("PROXY_INDEX"), 1);
  EXPECT_EQ(currentFetchProxy().address, "c.example");

  // Deleting the chosen record falls back to the first.
  complete("/setproxy", "PROXY_INDEX=1&USE_PROXY=1&CMD=2");
  // The list was b, c with c chosen; without c only b is left, at index 0.
  EXPECT_EQ(setting("PROXY_INDEX"), 0);
  EXPECT_EQ(currentFetchProxy().address, "b.example");

  // Switching proxy use off withdraws it, with or without a choice in the list.
  complete("/setproxy", "CMD=1");
  // The post has neither PROXY_INDEX nor USE_PROXY; the missing box alone switches the use off.
  EXPECT_EQ(setting("USE_PROXY"), 0);
  EXPECT_FALSE(currentFetchProxy().active);

  // An index that names no record, or no number, changes nothing.
  EXPECT_NE(complete("/setproxy", "PROXY_INDEX=5&CMD=2").find("entry 5 does not exist"), std::string::npos);
  EXPECT_NE(complete("/setproxy", "PROXY_INDEX=x&CMD=2").find("is not a number"), std::string::npos);
  EXPECT_EQ(list.count(), 1);
  EXPECT_NE(readFile("mq.ini").find("USE_PROXY=0\r\n"), std::string::npos);
}

}  // namespace
