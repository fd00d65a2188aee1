/*
 * Checks the 512-byte block that buildTarHeader fills, field by field at fixed offsets, then its
 * checksum and the input it refuses, and last the two entry name helpers. The header tests work on
 * a block in memory, and field cuts byte ranges out of it for comparison.
 */
#include "rp/tar_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using rp::kBlockSize;

// The explicit length keeps embedded NULs in the string, so padding is compared too.
std::string field(const unsigned char (&b)[kBlockSize], size_t off, size_t len) {
  return std::string(reinterpret_cast<const char*>(b) + off, len);
}

TEST(TarHeader, FixedFieldsAndNumbers) {
  // sizeField is eleven octal digits and a blank: 513 is 1001 in octal, and 2^31 adds a leading 2
  // to that, a value past the signed 32-bit range.
  struct Case { const char* name; uint64_t size; const char* sizeField; };
  const Case cases[] = {
      {"empty", 0, "00000000000 "},
      {"index.htm", 513, "00000001001 "},
      {"big.bin", (uint64_t(1) << 31) + 513, "20000001001 "},
      {"largest", rp::kMaxEntrySize, "77777777777 "},
  };
  for (const Case& c : cases) {
    unsigned char b[kBlockSize];
    ASSERT_TRUE(rp::buildTarHeader(b, c.name, c.size, 0x4A0B1C2D)) << c.name;
    std::string name(c.name);
    EXPECT_EQ(field(b, 0, 100), name + std::string(100 - name.size(), '\0'));
    EXPECT_EQ(field(b, 100, 8), std::string("100666 \0", 8));
    EXPECT_EQ(field(b, 108, 8), std::string("000000 \0", 8));
    EXPECT_EQ(field(b, 116, 8), std::string("000000 \0", 8));
    EXPECT_EQ(field(b, 124, 12), c.sizeField);
    EXPECT_EQ(field(b, 136, 12), "11202616055 ");
    EXPECT_EQ(b[156], '0');
    EXPECT_EQ(field(b, 157, 100), std::string(100, '\0'));
    // The literal is in two parts because "\000" would be read as a single octal escape.
    EXPECT_EQ(field(b, 257, 8), std::string("ustar\0" "00", 8));
    EXPECT_EQ(field(b, 265, 32), std::string("root") + std::string(28, '\0'));
    EXPECT_EQ(field(b, 297, 512 - 297), std::string(512 - 297, '\0'));
  }
}

TEST(TarHeader, ChecksumIsSumWithBlankField) {
  unsigned char b[kBlockSize];
  ASSERT_TRUE(rp::buildTarHeader(b, "report/log.txt", 12345, 1700000000));
  unsigned sum = 0;
  // The eight checksum bytes count as blanks (32 each), whatever is stored there.
  for (size_t i = 0; i < kBlockSize; ++i) sum += (i >= 148 && i < 156) ? 32u : b[i];
  char expect[9];
  std::snprintf(expect, sizeof expect, "%06o ", sum);
  EXPECT_EQ(field(b, 148, 8), std::string(expect, 8));  // six digits, blank, NUL
  EXPECT_EQ(rp::tarHeaderChecksum(b), sum);
}

TEST(TarHeader, RefusesWhatCannotBeDescribed) {
  unsigned char b[kBlockSize];
  EXPECT_FALSE(rp::buildTarHeader(b, "x", rp::kMaxEntrySize + 1, 0));
  // The name field has 100 bytes and the name must leave one for its NUL, so 99 letters pass and
  // 100 fail.
  EXPECT_FALSE(rp::buildTarHeader(b, std::string(100, 'a').c_str(), 1, 0));
  EXPECT_TRUE(rp::buildTarHeader(b, std::string(99, 'a').c_str(), 1, 0));
}

TEST(EntryNames, Validity) {
  // Two dots are refused only as a whole path component; "..x" and "x.." are ordinary names.
  struct Case { std::string name; bool ok; };
  const Case cases[] = {
      {"index.htm", true},     {"a/b.txt", true},       {"..x", true},
      {"x..", true},           {std::string(99, 'n'), true},
      {"", false},             {std::string(100, 'n'), false},
      {"/etc/passwd", false},  {"..", false},           {"../x", false},
      {"a/../b", false},       {"a/..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(rp::validEntryName(c.name.c_str()), c.ok) << c.name;
}

TEST(EntryNames, BaseName) {
  // Both kinds of slash separate, and the last one of either kind counts.
  struct Case { const char* path; const char* base; };
  const Case cases[] = {
      {"log.txt", "log.txt"},         {"dir/log.txt", "log.txt"},
      {"C:\\dir\\log.txt", "log.txt"}, {"a\\b/c", "c"},
      {"a/b\\c", "c"},                {"dir/", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(rp::entryBaseName(c.path), c.base) << c.path;
}

}  // namespace
