// A working directory for charset tests: a fresh folder holding "charset/" (either the
// generated tables of the installation folder or hand-made ones), entered for the test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "mq/text/charset_cache.h"
#include "tests/common/test_dir.h"

// A .ctb file from blocks of (first code, units).
inline std::string makeCtb(const std::vector<std::pair<uint16_t, std::vector<uint16_t>>>& blocks) {
  std::string bytes;
  auto word = [&](uint16_t w) {
    bytes += char(w & 0xFF);
    bytes += char(w >> 8);
  };
  for (const auto& [first, units] : blocks) {
    word(first);
    word(uint16_t(units.size()));
    for (uint16_t u : units) word(u);
  }
  return bytes;
}

class CharsetDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved = cwd;
    free(cwd);
    std::filesystem::create_directory(dir.file("charset"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    cache = createCharsetCache();
    ASSERT_NE(cache, nullptr);
  }
  void TearDown() override {
    destroyCharsetCache(cache);
    EXPECT_EQ(chdir(saved.c_str()), 0);
  }
  // The tables the build generated into the installation folder.
  void useGeneratedTables() {
    std::filesystem::remove(dir.file("charset"));
    std::string tables = std::string(std::getenv("DIST")) + "/charset";
    ASSERT_TRUE(std::filesystem::exists(tables + "/sjis.ctb")) << tables;
    std::filesystem::create_directory_symlink(tables, dir.file("charset"));
  }
  void writeTable(const std::string& name, const std::string& bytes) {
    dir.write("charset/" + name, bytes);
  }

  // Runs a converter from a byte string to a byte string through real files.
  template <typename Convert>
  std::string convert(const std::string& input, Convert run, bool* ok = nullptr) {
    dir.write("in.bin", input);
    FILE* in = std::fopen(dir.file("in.bin").c_str(), "rb");
    FILE* out = std::fopen(dir.file("out.bin").c_str(), "wb");
    bool result = run(out, in, input.size());
    std::fclose(in);
    std::fclose(out);
    if (ok) *ok = result;
    return dir.read("out.bin");
  }

  TestDir dir;
  std::string saved;
  CharsetCache* cache = nullptr;
};

inline std::string utf16Bytes(const std::u16string& s) {
  std::string out;
  for (char16_t u : s) {
    out += char(u & 0xFF);
    out += char(u >> 8);
  }
  return out;
}

inline std::u16string fromUtf16Bytes(const std::string& b) {
  std::u16string out;
  for (size_t i = 0; i + 1 < b.size(); i += 2)
    out += char16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
  return out;
}
