/*
 * Checks the encrypted proxy list file, from the block cipher through fixed-size records to the
 * proxy settings handed to the fetch code. The fixture gives each test its own folder and list
 * file, and clears the process-wide fetch proxy before and after, so no test sees another's proxy.
 * Records are appended, read back by index and removed, with the raw file bytes compared where the
 * stored form matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "common/scratch.h"
#include "common/settings_store.h"
#include "mq/core/fetch_proxy.h"
#include "mq/settings/proxy_cipher.h"
#include "mq/settings/proxy_list.h"

namespace {

// A file that can't be read gives an empty string. The buffer from readWholeFile belongs to the
// caller and is released with free.
std::string fileBytes(const std::string& path) {
  size_t n = 0;
  char* data = readWholeFile(path.c_str(), &n);
  std::string s = data ? std::string(data, n) : std::string();
  std::free(data);
  return s;
}

class ProxyListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name into its argument, so this must be a writable array and not a
    // string literal.
    char tmpl[] = "/tmp/proxylistXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    list.path = dir + "/proxy.ini";
    clearFetchProxy();
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the list file has to go first.
    std::remove(list.path.c_str());
    rmdir(dir.c_str());
    clearFetchProxy();
  }
  ProxyRecord record(const char* addr, const char* user = "", const char* pass = "") {
    ProxyRecord r;
    EXPECT_TRUE(r.set(addr, user, pass));
    return r;
  }
  std::string dir;
  ProxyList list;
};

TEST(ProxyCipher, ReferenceVector) {
  ProxyCipher c;
  proxyCipherInit(&c, "TESTKEY");
  uint32_t left = 1, right = 2;
  proxyEncryptHalves(c, &left, &right);
  EXPECT_EQ(left, 0xDF333FD2u);
  EXPECT_EQ(right, 0x30A71BB4u);
}

// Each half is stored lowest byte first: the left result 0xDF333FD2 from the test above appears as
// D2 3F 33 DF. Changing the byte order would make existing list files unreadable.
TEST(ProxyCipher, HalvesAreLittleEndianInTheBlock) {
  ProxyCipher c;
  proxyCipherInit(&c, "TESTKEY");
  uint8_t block[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  proxyEncrypt(c, block, sizeof block);
  const uint8_t expected[8] = {0xD2, 0x3F, 0x33, 0xDF, 0xB4, 0x1B, 0xA7, 0x30};
  EXPECT_EQ(0, std::memcmp(block, expected, 8));
  proxyDecrypt(c, block, sizeof block);
  const uint8_t plain[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(block, plain, 8));
}

// The longest texts are 127, 63 and 63 characters. With their terminators they take 128 + 64 + 64
// = 256 bytes, the size of one stored record.
TEST(ProxyRecordTest, RejectsTextsThatDoNotFit) {
  ProxyRecord r;
  EXPECT_FALSE(r.set(std::string(128, 'a').c_str(), "", ""));
  EXPECT_FALSE(r.set("h:1", std::string(64, 'u').c_str(), ""));
  EXPECT_TRUE(r.set(std::string(127, 'a').c_str(), std::string(63, 'u').c_str(),
                    std::string(63, 'p').c_str()));
  EXPECT_EQ(std::strlen(r.address()), 127u);
}

TEST_F(ProxyListTest, AppendThenReadRoundTrips) {
  ProxyRecord r = record("proxy.example.org:8080", "u", "p");
  EXPECT_EQ(list.count(), 0);
  ASSERT_TRUE(list.append(r));
  EXPECT_EQ(list.count(), 1);
  std::string stored = fileBytes(list.path);
  EXPECT_EQ(stored.size(), 256u);
  EXPECT_EQ(stored.find("proxy.example.org"), std::string::npos);
  ProxyRecord back;
  ASSERT_TRUE(list.read(0, &back));
  // Comparing all 256 bytes also covers the unused space behind the texts.
  EXPECT_EQ(0, std::memcmp(back.bytes, r.bytes, 256));
  EXPECT_STREQ(back.user(), "u");
  EXPECT_STREQ(back.password(), "p");
  EXPECT_FALSE(list.read(1, &back));
  EXPECT_FALSE(list.read(-1, &back));
}

// The encryption depends on neither a record's position nor its neighbours, which lets remove copy
// the other records without decrypting them.
TEST_F(ProxyListTest, SameRecordEncryptsTheSameAndOnlyWithItsKey) {
  ProxyRecord r = record("proxy.example.org:8080");
  ASSERT_TRUE(list.append(r));
  ASSERT_TRUE(list.append(r));
  std::string stored = fileBytes(list.path);
  EXPECT_EQ(stored.substr(0, 256), stored.substr(256));
  ProxyList other = list;
  other.key = "another key";
  ProxyRecord back;
  // Reading with a different key still reports success; the mismatch shows only in the content.
  ASSERT_TRUE(other.read(0, &back));
  EXPECT_NE(0, std::memcmp(back.bytes, r.bytes, 256));
}

TEST_F(ProxyListTest, DamagedFileHoldsNoRecords) {
  ASSERT_TRUE(list.append(record("a:1")));
  // One extra byte makes the file 257 bytes long, no longer a multiple of 256, and then the whole
  // list counts as empty.
  FILE* f = std::fopen(list.path.c_str(), "ab");
  std::fputc('x', f);
  std::fclose(f);
  EXPECT_EQ(list.count(), 0);
  ProxyRecord back;
  EXPECT_FALSE(list.read(0, &back));
  EXPECT_FALSE(list.remove(0));
}

TEST_F(ProxyListTest, RemoveKeepsOtherRecordsByteForByte) {
  ASSERT_TRUE(list.append(record("a:1")));
  ASSERT_TRUE(list.append(record("b:2")));
  ASSERT_TRUE(list.append(record("c:3")));
  std::string before = fileBytes(list.path);
  EXPECT_FALSE(list.remove(3));
  ASSERT_TRUE(list.remove(1));
  std::string after = fileBytes(list.path);
  // Records 0 and 2 remain, bytes 0 to 255 and 512 to 767 of the old file. The last record moves
  // down from index 2 to 1.
  EXPECT_EQ(after, before.substr(0, 256) + before.substr(512, 256));
  ProxyRecord back;
  ASSERT_TRUE(list.read(1, &back));
  EXPECT_STREQ(back.address(), "c:3");
  // The temporary file beside the list must not be left behind.
  EXPECT_EQ(access((list.path + ".tmp").c_str(), F_OK), -1);
}

TEST_F(ProxyListTest, ApplyHandsOverAddressAndPort) {
  ASSERT_TRUE(list.append(record("proxy.example.org:8080", "u", "p")));
  SettingsStore settings;
  settings.setInt(u"USE_PROXY", 1);
  settings.setInt(u"PROXY_INDEX", 0);
  applyProxySettings(settings, list);
  FetchProxy p = currentFetchProxy();
  EXPECT_TRUE(p.active);
  EXPECT_EQ(p.address, "proxy.example.org");
  EXPECT_EQ(p.port, 8080);
  EXPECT_EQ(p.user, "u");
  EXPECT_EQ(p.password, "p");

  // Turning the setting off has to deactivate a proxy that was applied earlier.
  settings.setInt(u"USE_PROXY", 0);
  applyProxySettings(settings, list);
  EXPECT_FALSE(currentFetchProxy().active);
}

TEST_F(ProxyListTest, ApplyStoresMissingIndexAndSkipsUnusableRecords) {
  struct Case { const char* address; bool applied; };
  const Case cases[] = {{"host:0", false}, {"host", false}, {"host:", false},
                        {"host:70000", false}, {"host:3128", true}};
  for (const Case& c : cases) {
    // Drops the previous case's file so that index 0 is this case's record.
    std::remove(list.path.c_str());
    ASSERT_TRUE(list.append(record(c.address)));
    SettingsStore settings;
    settings.setInt(u"USE_PROXY", 1);
    applyProxySettings(settings, list);
    EXPECT_EQ(currentFetchProxy().active, c.applied) << c.address;
    // The index was not set above; applying stores 0 even when the record's port makes it
    // unusable.
    EXPECT_EQ(settings.integer("PROXY_INDEX", -1), 0);
  }
}

TEST(ProxyKey, ComesFromTheSettingWithTheBuiltInDefault) {
  SettingsStore settings;
  EXPECT_EQ(programProxyList(settings).key, "mY_pUrplE_7.");
  settings.setNarrowText(u"PROXY_KEY", "k3y", 3);
  EXPECT_EQ(programProxyList(settings).key, "k3y");
  EXPECT_EQ(programProxyList(settings).path, "proxy.ini");
}

}  // namespace
