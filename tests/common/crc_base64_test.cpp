#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/base64.h"
#include "common/crc32.h"
#include "common/item_array.h"

namespace {

TEST(RawCrc32, Table) {
  EXPECT_EQ(rawCrc32("", 0, 0), 0u);
  EXPECT_EQ(rawCrc32("", 0, 0x1234), 0x1234u);  // empty input gives the seed
  // Without inversions the raw CRC of "123456789" is the standard check value's
  // un-inverted relative: standard = ~raw(~0 seed); check both relations.
  EXPECT_EQ(~rawCrc32("123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
  EXPECT_EQ(rawCrc32("\x41\x00", 2, 0), rawCrc32Wide(u"A", 1, 0));
  EXPECT_EQ(nameHash(u"generic"), rawCrc32Wide(u"generic", 7));
  EXPECT_EQ(nameHashNarrow("A"), rawCrc32("A", 1));
  // Chaining: hashing in two pieces equals hashing at once.
  uint32_t once = rawCrc32("abcdef", 6);
  EXPECT_EQ(rawCrc32("def", 3, rawCrc32("abc", 3)), once);
  EXPECT_NE(nameHash(u"POP3_PORT"), nameHash(u"pop3_port"));
}

TEST(Base64, Memory) {
  struct Case { std::string in; size_t line; std::string out; };
  const Case cases[] = {
      {"abc", 0, "YWJj"},
      {"ab", 0, "YWI="},
      {"a", 0, "YQ=="},
      {"", 0, ""},
      {"abcdefghi", 8, "YWJjZGVm\r\nZ2hp"},     // two groups, CR LF, one group
      {"abcdef", 8, "YWJjZGVm\r\n"},            // a full last line is followed by CR LF
      {"abcdefg", 8, "YWJjZGVm\r\nZw=="},
      {std::string("\x00\xff\xfe", 3), 0, "AP/+"},
  };
  for (const Case& c : cases) {
    std::string out;
    size_t n = base64Encode(c.in.data(), c.in.size(), c.line, &out);
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(n, c.out.size());
  }
}

TEST(Base64, FileMatchesMemoryAcrossBufferBoundaries) {
  std::string data;
  for (int i = 0; i < 10000; ++i) data += char(i * 7 + i / 13);
  std::string expected;
  base64Encode(data.data(), data.size(), 76, &expected);
  FILE* in = std::tmpfile();
  FILE* out = std::tmpfile();
  ASSERT_TRUE(in && out);
  std::fwrite(data.data(), 1, data.size(), in);
  std::rewind(in);
  size_t n = base64EncodeFile(in, data.size(), 76, out);
  std::rewind(out);
  std::string got(n, '\0');
  ASSERT_EQ(std::fread(got.data(), 1, n, out), n);
  EXPECT_EQ(got, expected);
  // Every line but the last is 76 characters.
  size_t pos = 0, lines = 0;
  while ((pos = got.find("\r\n", pos)) != std::string::npos) { ++lines; pos += 2; }
  EXPECT_EQ(lines, expected.size() / 78);
  EXPECT_EQ(got.substr(0, 78).find("\r\n"), 76u);
  std::fclose(in);
  std::fclose(out);
}

TEST(ItemArray, GrowsSixteenItemsAtATime) {
  ItemArray a;
  itemArrayInit(&a, sizeof(int));
  EXPECT_EQ(itemArrayGet(&a, 0), nullptr);
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(itemArrayAppend(&a, &i));
  EXPECT_EQ(a.capacity, 16 * sizeof(int));
  int x = 16;
  ASSERT_TRUE(itemArrayAppend(&a, &x));
  EXPECT_EQ(a.capacity, 32 * sizeof(int));  // the 17th item makes room for 32
  for (int i = 0; i <= 16; ++i) EXPECT_EQ(*static_cast<int*>(itemArrayGet(&a, i)), i);
  EXPECT_EQ(itemArrayGet(&a, 17), nullptr);
  itemArrayFree(&a);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.capacity, 0u);
}

}  // namespace
