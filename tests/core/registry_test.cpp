/*
 * Exercises the registry that ties scratch files to accounts, URLs and script keys, with a fake
 * clock in place of the real time. A test creates a scratch file, hands its ID to the registry and
 * then checks both the lookup and whether the file still exists, since dropping an entry also
 * deletes its file. Accounts follow a cycle: lockAccount hands out a record, saveAccount stores it
 * and ends the use, and a later lock resumes it or starts afresh. The registry is static, so the
 * fixture empties it after each test.
 */
#include "mq/core/file_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>

#include "common/scratch.h"
#include "tests/common/test_dir.h"

namespace {

// Tests only move this forward and it is not reset between them, so they may rely on differences
// but not on the starting value.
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
    // Cleared while the scratch folder is still open, because clearing deletes the files of the
    // remaining entries.
    FileRegistry::clear();
    FileRegistry::setClock(nullptr);
    ScratchDir::close();
  }
  // Returns the ID of a closed scratch file. Once registered, the file belongs to the registry, so
  // the tests do not delete it themselves.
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

// Two different URLs with one checksum. Random names are tried: a checksum never
// collides for texts that differ only within a few bytes, so counting would not do.
std::pair<std::u16string, std::u16string> checksumTwins() {
  // The fixed seed gives the same names, and so the same pair, on every run. With 32-bit checksums
  // spread evenly, a collision is expected after roughly 80,000 names, so the loop ends quickly.
  std::mt19937 random(20261225);
  std::unordered_map<uint32_t, std::u16string> seen;
  for (;;) {
    std::u16string text = u"http://x/";
    for (int i = 0; i < 12; ++i) text += char16_t(u'a' + random() % 26);
    auto [at, fresh] = seen.emplace(FileRegistry::keyOf(text.c_str()), text);
    // emplace keeps the earlier text when the checksum is already there, so at->second is the
    // first of the twins. The comparison rules out the same name drawn twice.
    if (!fresh && at->second != text) return {at->second, text};
  }
}

TEST_F(Registry, PagesAreFoundOnlyForTheirAccountAndUrl) {
  FileID page = file();
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", u"http://x/", page));
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", u"http://x/"), page);
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", u"http://y/"), kNoFile);
  EXPECT_EQ(FileRegistry::pageFor(u"b@x", u"http://x/"), kNoFile);   // another account
  FileID other = file();   // the same URL for another account is a page of its own
  ASSERT_TRUE(FileRegistry::registerPage(u"b@x", u"http://x/", other));
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", u"http://x/"), page);
  EXPECT_EQ(FileRegistry::pageFor(u"b@x", u"http://x/"), other);
  EXPECT_TRUE(exists(page));
  FileID again = file();   // the same account and URL again replaces the file
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", u"http://x/", again));
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", u"http://x/"), again);
  EXPECT_FALSE(exists(page));
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  EXPECT_FALSE(FileRegistry::bindMenuPage(u"a@x", other));   // b's page is not a's menu
}

TEST_F(Registry, AChecksumNeverStandsForTheUrl) {
  auto [first, second] = checksumTwins();
  ASSERT_NE(first, second);
  FileID page = file();
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", first.c_str(), page));
  // The checksum matches but the URL does not; a lookup that trusted the key alone would return
  // the first page here.
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", second.c_str()), kNoFile);
  FileID twin = file();
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", second.c_str(), twin));
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", first.c_str()), page);
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", second.c_str()), twin);
}

TEST_F(Registry, AnAccountsPagesAreForgottenTogether) {
  FileID mine = file(), theirs = file(), menu = file();
  FileRegistry::registerPage(u"a@x", u"http://x/1", mine);
  FileRegistry::registerPage(u"b@x", u"http://x/1", theirs);
  FileRegistry::registerPage(u"a@x", u"http://x/menu", menu);
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"a@x", menu));
  FileRegistry::forgetPagesOf(u"a@x");
  EXPECT_FALSE(exists(mine));
  EXPECT_TRUE(exists(theirs));
  // forgetPagesOf drops pages found by URL; a bound menu page survives it.
  EXPECT_EQ(FileRegistry::menuPageOf(u"a@x"), menu);   // the menu page goes with the account
}

TEST_F(Registry, PostResultsAreNeverFoundByUrl) {
  FileID post = file();
  // A null URL registers a page that only its file ID can reach. Neither an empty nor a null URL
  // may match it, or one post result could be shown for another request.
  ASSERT_TRUE(FileRegistry::registerPage(u"a@x", nullptr, post));
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", u""), kNoFile);
  EXPECT_EQ(FileRegistry::pageFor(u"a@x", nullptr), kNoFile);
  EXPECT_EQ(FileRegistry::entryCount(), 1u);
  EXPECT_TRUE(FileRegistry::forgetPage(post));
  EXPECT_FALSE(exists(post));
  EXPECT_FALSE(FileRegistry::forgetPage(post));
}

TEST_F(Registry, OldEntriesAreRecycledByTheNextRegistration) {
  FileID oldPage = file();
  FileRegistry::registerPage(u"a", u"u1", oldPage);
  // An entry is old only when its age exceeds 1200 s. At exactly 1200 the first page stays; one
  // second later registering the third file removes it, while the second is 1 s old. Three were
  // registered and one recycled, so the count stays at 2.
  gNow += 1200;
  FileID second = file();
  FileRegistry::registerScript(77, second);   // 1200 s is not yet old
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  gNow += 1;
  FileID third = file();
  FileRegistry::registerScript(78, third);
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  EXPECT_FALSE(exists(oldPage));
  EXPECT_EQ(FileRegistry::pageFor(u"a", u"u1"), kNoFile);
  EXPECT_EQ(FileRegistry::scriptFor(78), third);
  EXPECT_EQ(FileRegistry::scriptFor(77), second);
}

TEST_F(Registry, AccountLockingAndQuickLogin) {
  // The caller owns the record and frees it. Freeing does not end the use of the account;
  // saveAccount does, and until then a second lock returns null.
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
  // Counted from the last save: 600 s resumed the record above, 1201 s gives a zeroed one.
  gNow += 1201;
  unsigned char* late = FileRegistry::lockAccount(u"me@x", u"pw");
  ASSERT_TRUE(late);
  EXPECT_EQ(late[0], 0);    // too old: a fresh record
  // Only an account the registry knows can be saved.
  EXPECT_FALSE(FileRegistry::saveAccount(u"nobody", late));
  std::free(late);
}

TEST_F(Registry, PasswordChangeDropsRecordCookieJarAndMenuPage) {
  unsigned char* record = FileRegistry::lockAccount(u"me@x", u"old");
  FileID jar = file("cookies");
  // The record is raw bytes addressed in 4-byte words, so the word index is multiplied by 4 and
  // the ID is copied in bytewise.
  std::memcpy(record + kAccountCookieJarWord * 4, &jar, 4);
  record[0] = 5;
  FileRegistry::saveAccount(u"me@x", record);
  std::free(record);
  FileID menu = file();
  FileRegistry::registerPage(u"me@x", u"http://x/menu", menu);
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"me@x", menu));

  // The account was saved before, so this lock is not refused as in use. The differing password
  // makes it start over: zeroed record, cookie jar deleted, menu page unbound and deleted.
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
  // No page with this ID is registered for the account, so there is nothing to bind.
  EXPECT_FALSE(FileRegistry::bindMenuPage(u"me", page + 1000));
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"me", page));
  // Binding the same page again must succeed without deleting it, although binding a different one
  // deletes the page bound before.
  EXPECT_TRUE(FileRegistry::bindMenuPage(u"me", page));
  EXPECT_EQ(FileRegistry::menuPageOf(u"me"), page);
  EXPECT_EQ(FileRegistry::pageFor(u"me", u"http://x/inbox"), kNoFile);   // no longer by URL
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
  // Works although the account was never saved and so still counts as in use. Its page is not
  // dropped with it: the page and the script are the two entries left.
  EXPECT_TRUE(FileRegistry::dropAccount(u"me"));
  EXPECT_FALSE(FileRegistry::dropAccount(u"me"));
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  FileRegistry::clear();
  EXPECT_EQ(FileRegistry::entryCount(), 0u);
  EXPECT_FALSE(exists(page));
  EXPECT_FALSE(exists(script));
}

TEST_F(Registry, ALongSessionKeepsItsPagesWhileAnAbandonedOneIsRecycled) {
  // Only the returned record is freed; without a saveAccount the session stays open, and that is
  // what protects its pages below.
  std::free(FileRegistry::lockAccount(u"busy@x", u"pw"));
  FileID list = file(), menu = file(), left = file();
  FileRegistry::registerPage(u"busy@x", u"http://x/list", list);
  FileRegistry::registerPage(u"busy@x", u"http://x/menu", menu);
  ASSERT_TRUE(FileRegistry::bindMenuPage(u"busy@x", menu));
  FileRegistry::registerPage(u"gone@x", u"http://x/list", left);   // no session holds it
  gNow += 1201;
  // The first registration after the wait may recycle. It must pass over the pages of busy@x,
  // though they are just as old, and take the one of gone@x.
  FileRegistry::registerPage(u"busy@x", u"http://x/next", file());
  FileRegistry::registerScript(5, file());
  EXPECT_EQ(FileRegistry::pageFor(u"busy@x", u"http://x/list"), list);
  EXPECT_EQ(FileRegistry::menuPageOf(u"busy@x"), menu);
  EXPECT_TRUE(exists(list));
  EXPECT_FALSE(exists(left));
  EXPECT_EQ(FileRegistry::pageFor(u"gone@x", u"http://x/list"), kNoFile);
  // Once the session has ended, its pages age like any other.
  unsigned char record[kAccountRecordSize] = {};
  ASSERT_TRUE(FileRegistry::saveAccount(u"busy@x", record));
  gNow += 1201;
  // At most five earlier entries can be old by now: the account, its list, menu and next pages,
  // and script 5. Six registrations therefore reach the list page in whatever order entries are
  // recycled.
  for (uint32_t key = 6; key < 12; ++key) FileRegistry::registerScript(key, file());  // one each
  EXPECT_FALSE(exists(list));
}

TEST_F(Registry, AnAccountInUseIsNotRecycled) {
  unsigned char* record = FileRegistry::lockAccount(u"me", u"pw");
  std::free(record);
  gNow += 5000;
  FileRegistry::registerPage(u"me", u"u", file());
  // The account and its new page: 5000 s did not remove the account, because it was never saved.
  EXPECT_EQ(FileRegistry::entryCount(), 2u);
  EXPECT_EQ(FileRegistry::lockAccount(u"me", u"pw"), nullptr);   // still in use
}

}  // namespace
