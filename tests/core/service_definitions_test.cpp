/*
 * Checks how a service's settings are found in ini files: an entry's URL through aliases, a
 * dictionary value across the patch and dictionary files, yes-or-no flags, and the path of a patch
 * file. Each store is written to a private directory and loaded from there, so the tests depend on
 * no installed definitions.
 */
#include "mq/core/service_definitions.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/common/test_dir.h"

namespace {

// The caller owns the returned store; the tests put it in a unique_ptr at once.
SettingsStore* loaded(const TestDir& dir, const char* name, const std::string& text) {
  dir.write(name, text);
  SettingsStore* s = new SettingsStore;
  s->load(dir.file(name).c_str());
  return s;
}

TEST(ServiceDefinitions, EntryLookupFollowsAliases) {
  TestDir dir;
  // A value starting with '@' names another entry. loop1 and loop2 point at each other and self at
  // itself, so the lookup must stop and report failure instead of following them forever.
  std::unique_ptr<SettingsStore> entries(loaded(dir, "entry.ini",
      "[generic]\nmail.example=@webmail\nwebmail=http://webmail.example\n"
      "direct=https://d.example/login\nloop1=@loop2\nloop2=@loop1\nself=@self\n"));
  struct Case { const char16_t* domain; bool found; const char16_t* name; const char16_t* url; const char16_t* alias; };
  const Case cases[] = {
      {u"mail.example", true, u"webmail", u"http://webmail.example", u"webmail"},
      {u"direct", true, u"direct", u"https://d.example/login", u""},
      {u"loop1", false, u"", u"", u""},
      {u"self", false, u"", u"", u""},
      {u"unknown", false, u"", u"", u""},
      {u"Direct", false, u"", u"", u""},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    std::u16string name, url, alias;
    EntryLookup r = lookupEntry(*entries, c.domain, &name, &url, &alias);
    EXPECT_EQ(r == EntryLookup::kFound, c.found);
    if (!c.found) continue;
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(url, c.url);
    // The alias is the entry that was followed to, and stays empty when the domain has a URL of
    // its own.
    EXPECT_EQ(alias, c.alias);
  }
}

TEST(ServiceDefinitions, DictionaryLookupOrderAndFlags) {
  TestDir dir;
  std::unique_ptr<SettingsStore> dic(loaded(dir, "dic.ini",
      "[generic]\nDATE=Date\nFROM=From\nDISABLE_QLOGIN=yes\n[svc]\nFROM=Sender\n"
      "ADDRESS_AS_USER=True\n"));
  std::unique_ptr<SettingsStore> patch(loaded(dir, "patch.ini",
      "[generic]\nDATE=When\nDISABLE_QLOGIN=1\n"));
  std::unique_ptr<SettingsStore> empty(new SettingsStore);
  auto value = [&](const SettingsStore& p, const char* key) {
    WStringPtr v(lookupDictionary(p, *dic, u"svc", key));
    return v ? std::u16string(v.get()) : std::u16string(u"<none>");
  };
  EXPECT_EQ(value(*patch, "DATE"), u"When");    // the patch file's generic wins
  EXPECT_EQ(value(*patch, "FROM"), u"Sender");  // over dic's generic, after dic's section
  EXPECT_EQ(value(*empty, "DATE"), u"Date");
  EXPECT_EQ(value(*empty, "TO"), u"<none>");
  bool on = false;
  EXPECT_TRUE(readFlag(*patch, *dic, u"svc", "DISABLE_QLOGIN", &on));
  EXPECT_TRUE(on);
  EXPECT_FALSE(readFlag(*empty, *dic, u"svc", "DISABLE_QLOGIN", &on));  // "yes" is neither
  EXPECT_TRUE(readFlag(*empty, *dic, u"svc", "ADDRESS_AS_USER", &on));
  EXPECT_TRUE(on);
  EXPECT_FALSE(readFlag(*empty, *dic, u"svc", "CHECKNEW", &on));
}

TEST(ServiceDefinitions, PatchPathStaysInItsFolder) {
  EXPECT_EQ(patchFilePath(u"webmail"), "def/patch/webmail.ini");
  // Each '/' becomes '?', just as the accented letter below does, so no separator is left and the
  // name cannot climb out of def/patch.
  EXPECT_EQ(patchFilePath(u"../../x"), "def/patch/..?..?x.ini");
  EXPECT_EQ(patchFilePath(u"m\x00e9l"), "def/patch/m?l.ini");
}

}  // namespace
