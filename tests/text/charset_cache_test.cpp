#include "mq/text/charset_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/text/charset_fixture.h"

namespace {

std::vector<uint16_t> words(const std::string& bytes) {
  std::vector<uint16_t> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
  return w;
}

// The precomputed indexes must answer exactly as the block walk and the reverse scan,
// also for files that are not in the generator's tidy layout.
TEST(CtbIndex, SameAsWalkAndScan) {
  std::vector<std::vector<uint16_t>> tables = {
      words(makeCtb({{0xA1, {0xFF61, 0xFF62}}, {0x8140, {0x3000, 0x3001, 0, 0x3002}}})),
      // overlapping blocks, a block below an earlier one, a duplicate unit
      words(makeCtb({{0x100, {1, 2, 3, 4}}, {0x102, {9, 9, 9}}, {0x50, {7, 7}}, {0x300, {2}}})),
      // a block that runs past the code space and a final block cut short
      words(makeCtb({{0xFFFE, {0x41, 0x42, 0x43}}})),
      [] {
        auto w = words(makeCtb({{0x10, {5, 6}}, {0x20, {7, 8, 9, 10}}}));
        w.resize(w.size() - 2);
        return w;
      }(),
      {0x4000},  // half a header
  };
  std::vector<uint16_t> forward(0x10000), reverse(0x10000);
  for (const auto& t : tables) {
    ASSERT_TRUE(ctbBuildIndexes(t.data(), t.size(), forward.data(), reverse.data()));
    for (unsigned c = 0; c < 0x10000; ++c) {
      ASSERT_EQ(forward[c], ctbWalkLookup(t.data(), t.size(), uint16_t(c))) << std::hex << c;
      ASSERT_EQ(reverse[c], ctbScanReverse(t.data(), t.size(), char16_t(c))) << std::hex << c;
    }
  }
}

using TableCache = CharsetDir;

TEST_F(TableCache, LoadsOnceAndRefusesWhatItCannotRead) {
  writeTable("sjis.ctb", makeCtb({{0x82A0, {0x3042}}}));
  writeTable("gb2312.ctb", "");
  int slot = loadTable(cache, 0);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(cache->slots[slot].charset, 0);
  EXPECT_EQ(cache->slots[slot].wordCount, 3u);
  EXPECT_EQ(slotLookup(cache->slots[slot], 0x82A0), 0x3042);
  EXPECT_EQ(slotReverse(cache->slots[slot], 0x3042), 0x82A0);
  EXPECT_EQ(loadTable(cache, 0), slot);
  // Another name for the same file is another cache entry; with every use count at 0
  // it replaces the first slot.
  EXPECT_EQ(loadTable(cache, 1), slot);
  EXPECT_EQ(cache->slots[slot].charset, 1);
  EXPECT_EQ(loadTable(cache, 6), -1);  // empty file
  EXPECT_EQ(loadTable(cache, 7), -1);  // missing file
  EXPECT_EQ(loadTable(cache, 8), -1);  // no table charset
  EXPECT_EQ(loadTable(cache, -1), -1);
  EXPECT_EQ(cache->slots[1].charset, -1);
}

TEST_F(TableCache, ReplacesTheFirstSlotWithTheSmallestUseCount) {
  for (const char* name : {"sjis.ctb", "eucjp.ctb", "gb2312.ctb", "big5.ctb", "iso2022jp.ctb"})
    writeTable(name, makeCtb({{0x2121, {0x3000}}}));
  EXPECT_EQ(loadTable(cache, 0), 0);
  cache->slots[0].useCount = 5;
  EXPECT_EQ(loadTable(cache, 4), 1);
  cache->slots[1].useCount = 2;
  EXPECT_EQ(loadTable(cache, 6), 2);
  EXPECT_EQ(loadTable(cache, 7), 2);  // slot 2 has the smallest count
  EXPECT_EQ(cache->slots[2].charset, 7);
  EXPECT_EQ(cache->slots[2].useCount, 0u);
  cache->slots[2].useCount = 9;
  EXPECT_EQ(loadTable(cache, 3), 1);
  EXPECT_EQ(cache->slots[0].charset, 0);
}

}  // namespace
