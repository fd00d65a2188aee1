#include "mq/core/file_registry.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include "common/scratch.h"
#include "tests/common/test_dir.h"

namespace {

time_t gNow = 1700000000;
time_t fakeClock(time_t*) { return gNow; }

class Registry : public ::testing::Test {
 protected:
  TestDir dir;
  void SetUp() override {
    setenv("TMP", dir.path.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQTMP"));
    FileRegistry::setClock(fakeClock);
  }
  void TearDown() override {
    FileRegistry::clear();
    FileRegistry::setClock(nullptr);
    ScratchDir::close();
  }
  FileID file(const char* content = "page") {
    FileID id = kNoFile;
    FILE* f = createScratchFile(&id);
    fputs(content, f);
    fclose(f);
    return id;
  }
  bool exists(FileID id) {
    FILE* f = openScratchFile(id, "rb");
    if (f) fclose(f);
    return f != nullptr;
  }
};

TEST_F(Registry, PagesAreFoundByUrlWhoeverFetchedThem) {
  FileID page = file();
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", u"http://x/", page));
  EXPECT_EQ(FileRegistry::pageFor(u"http://x/"), page);
  EXPECT_EQ(FileRegistry::pageFor(u"http://y/"), kNoFile);
  FileID again = file();   // registering the URL again replaces the file
  ASSERT_TRUE(FileRegistry::registerPage(u"b@x", u"http://x/", again));
  EXPECT_EQ(FileRegistry::pageFor(u"http://x/"), again);
  EXPECT_FALSE(exists(page));
  EXPECT_EQ(FileRegistry::entryCount(), 1u);
}

TEST_F(Registry, PostResultsAreNeverFoundByUrl) {
  FileID post = file();
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", nullptr, post));
  EXPECT_EQ(FileRegistry::pageFor(u""), kNoFile);
  EXPECT_EQ(FileRegistry::entryCount(), 1u);
  EXPECT_TRUE(FileRegistry::forgetPage(post));
  EXPECT_FALSE(exists(post));
  EXPECT_FALSE(FileRegistry::forgetPage(post));
}

TEST_F(Registry, OldEntriesAreRecycledByTheNextRegistration) {
  FileID oldPage = file();
  FileRegistry::registerPage(u"a", u"u1", oldPage);
  gNow += 1200;
  FileID second = file();
  FileRegistry::registerScript(77, second);   // 1200 s is not yet old
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  gNow += 1;
  FileID third = file();
  FileRegistry::registerScript(78, third);
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  EXPECT_FALSE(exists(oldPage));
  EXPECT_EQ(FileRegistry::pageFor(u"u1"), kNoFile);
  EXPECT_EQ(FileRegistry::scriptFor(78), third);
  EXPECT_EQ(FileRegistry::scriptFor(77), second);
}

TEST_F(Registry, AccountLockingAndQuickLogin) {
  unsigned char* record = FileRegistry::lockAccount(u"me@x", u"pw");
  ASSERT_TRUE(record);
  for (size_t i = 0; i < kAccountRecordSize; i++) EXPECT_EQ(record[i], 0);
  EXPECT_EQ(FileRegistry::lockAccount(u"me@x", u"pw"), nullptr);   // in use
  record[0] = 9;
  EXPECT_TRUE(FileRegistry::saveAccount(u"me@x", record));
  std::free(record);
  gNow += 600;
  unsigned char* again = FileRegistry::lockAccount(u"me@x", u"pw");
  ASSERT_TRUE(again);
  EXPECT_EQ(again[0], 9);   // resumed within 1200 s
  EXPECT_TRUE(FileRegistry::saveAccount(u"me@x", again));
  std::free(again);
  gNow += 1201;
  unsigned char* late = FileRegistry::lockAccount(u"me@x", u"pw");
  ASSERT_TRUE(late);
  EXPECT_EQ(late[0], 0);    // too old: a fresh record
  EXPECT_FALSE(FileRegistry::saveAccount(u"nobody", late));
  std::free(late);
}

TEST_F(Registry, PasswordChangeDropsRecordCookieJarAndMenuPage) {
  unsigned char* record = FileRegistry::lockAccount(u"me@x", u"old");
  FileID jar = file("cookies");
  std::memcpy(record + kAccountCookieJarWord * 4, &jar, 4);
  record[0] = 5;
  FileRegistry::saveAccount(u"me@x", record);
  std::free(record);
  FileID menu = file();
  FileRegistry::registerPage(u"me@x", u"http://x/menu", menu);
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"me@x", menu));

  unsigned char* fresh = FileRegistry::lockAccount(u"me@x", u"new");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh[0], 0);
  std::free(fresh);
  EXPECT_FALSE(exists(jar));
  EXPECT_FALSE(exists(menu));
  EXPECT_EQ(FileRegistry::menuPageOf(u"me@x"), kNoFile);
}

TEST_F(Registry, MenuPageBinding) {
  FileID page = file();
  FileRegistry::registerPage(u"me", u"http://x/inbox", page);
  EXPECT_FALSE(FileRegistry::bindMenuPage(u"me", page + 1000));
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"me", page));
  EXPECT_TRUE(FileRegistry::bindMenuPage(u"me", page));
  EXPECT_EQ(FileRegistry::menuPageOf(u"me"), page);
  EXPECT_EQ(FileRegistry::pageFor(u"http://x/inbox"), kNoFile);   // no longer by URL
  EXPECT_FALSE(FileRegistry::forgetPage(page));                   // it is no WEB entry now
  FileID other = file();
  FileRegistry::registerPage(u"me", u"http://x/other", other);
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"me", other));
  EXPECT_FALSE(exists(page));
  EXPECT_EQ(FileRegistry::menuPageOf(u"me"), other);
}

TEST_F(Registry, DropAndClearDeleteFiles) {
  unsigned char* record = FileRegistry::lockAccount(u"me", u"pw");
  std::free(record);
  FileID page = file(), script = file();
  FileRegistry::registerPage(u"me", u"u", page);
  FileRegistry::registerScript(5, script);
  EXPECT_TRUE(FileRegistry::dropAccount(u"me"));
  EXPECT_FALSE(FileRegistry::dropAccount(u"me"));
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  FileRegistry::clear();
  EXPECT_EQ(FileRegistry::entryCount(), 0u);
  EXPECT_FALSE(exists(page));
  EXPECT_FALSE(exists(script));
}

TEST_F(Registry, AnAccountInUseIsNotRecycled) {
  unsigned char* record = FileRegistry::lockAccount(u"me", u"pw");
  std::free(record);
  gNow += 5000;
  FileRegistry::registerPage(u"me", u"u", file());
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  EXPECT_EQ(FileRegistry::lockAccount(u"me", u"pw"), nullptr);   // still in use
}

}  // namespace
