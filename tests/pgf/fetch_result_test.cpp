/*
 * Writes and reads the file that hands over a fetch result: a header of little-endian words with
 * the status and each section's offset and length, followed by the section bytes. The fixture
 * writes a first header to reserve its space, add appends sections and updates the header in
 * memory, and a test must write the header again before the readers can find them. Readers return
 * owned buffers, or null for a section that is absent or damaged.
 */
#include "pgf/fetch_result.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/common/test_dir.h"

namespace {

// unique_ptr does not call its deleter on null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

struct ResultFileTest : ::testing::Test {
  TestDir dir;
  // Declared after dir and so destroyed first: the file is closed before its folder's object goes.
  FilePtr file;
  FetchResultHeader header;

  void SetUp() override {
    file.reset(std::fopen(dir.file("result").c_str(), "w+b"));
    ASSERT_TRUE(file);
    ASSERT_TRUE(writeResultHeader(file.get(), header));
  }
  // With nul set, a zero byte is stored after the data and counted in the section's length.
  void add(ResultSection s, const std::string& data, bool nul) {
    ASSERT_TRUE(appendResultSection(file.get(), &header, s, data.data(), data.size(), nul));
  }
  // Takes ownership of the buffer. A null becomes "(none)", so a missing section shows up as a
  // failed comparison.
  std::string text(char* owned) {
    NarrowPtr p(owned);
    return p ? std::string(p.get()) : std::string("(none)");
  }
};

TEST_F(ResultFileTest, EverySectionReadsBack) {
  header.words[0] = 200;
  add(kSectionLocation, "http://h/next", true);
  add(kSectionContentType, "text/html", true);
  add(kSectionHeaders, "HTTP/1.0 200 OK\r\n\r\n", true);
  add(kSectionUrl, "http://h/", true);
  add(kSectionBody, std::string("a\0b", 3), false);
  add(kSectionCharset, "euc-jp", true);
  // Replaces the header written in SetUp, which still lists no sections.
  ASSERT_TRUE(writeResultHeader(file.get(), header));
  FILE* f = file.get();
  EXPECT_EQ(resultStatus(f), 200u);
  EXPECT_EQ(text(resultLocation(f)), "http://h/next");
  EXPECT_EQ(text(resultContentType(f)), "text/html");
  EXPECT_EQ(text(resultResponseHeaders(f)), "HTTP/1.0 200 OK\r\n\r\n");
  EXPECT_EQ(text(resultFinalUrl(f)), "http://h/");
  EXPECT_EQ(text(resultCharset(f)), "euc-jp");
  size_t length = 0;
  NarrowPtr body(resultBody(f, &length));
  ASSERT_TRUE(body);
  EXPECT_EQ(length, 3u);
  // Two zero bytes follow the body in the buffer but are not counted in length, and the zero
  // inside the body survives.
  EXPECT_EQ(std::memcmp(body.get(), "a\0b\0\0", 5), 0);
  FetchResultHeader back;
  ASSERT_TRUE(readResultHeader(f, &back));
  EXPECT_EQ(back.offset(kSectionLocation), kResultHeaderBytes);
  // 13 characters and the NUL. The body is stored without one, so the charset starts just 3 bytes
  // after it.
  EXPECT_EQ(back.length(kSectionLocation), 14u);
  EXPECT_EQ(back.offset(kSectionCharset), back.offset(kSectionBody) + 3);
}

TEST_F(ResultFileTest, LayoutIsLittleEndianWords) {
  header.words[0] = 0x01020304;
  add(kSectionUrl, "u", true);
  ASSERT_TRUE(writeResultHeader(file.get(), header));
  // The file is read back by name, and bytes still in the stdio buffer would be missing from it.
  std::fflush(file.get());
  std::string raw = dir.read("result");
  ASSERT_EQ(raw.size(), kResultHeaderBytes + 2);
  EXPECT_EQ(raw.substr(0, 4), "\x04\x03\x02\x01");
  EXPECT_EQ(raw.substr(16, 4), std::string("\x02\0\0\0", 4));   // URL length
  EXPECT_EQ(raw.substr(40, 4), std::string("\x38\0\0\0", 4));   // URL offset 56
}

TEST_F(ResultFileTest, EmptyBodyReadFailsButCopySucceeds) {
  setenv("TMP", dir.path.c_str(), 1);   // a private scratch folder for this test
  ScratchScope scope("PGF");
  ASSERT_TRUE(scope.ok);
  add(kSectionBody, "", false);
  ASSERT_TRUE(writeResultHeader(file.get(), header));
  // An empty section still has an offset; an absent one has offset 0. That is how the copy can
  // produce an empty scratch file here, while reading into memory gives null.
  EXPECT_NE(header.offset(kSectionBody), 0u);
  size_t length = 1;
  EXPECT_EQ(resultBody(file.get(), &length), nullptr);
  FileID id = resultBodyToScratch(file.get());
  ASSERT_NE(id, kNoFile);
  EXPECT_EQ(scratchFileSize(id), 0u);
  deleteScratchFile(id);
}

TEST_F(ResultFileTest, BodyCopiesToScratchFile) {
  setenv("TMP", dir.path.c_str(), 1);   // a private scratch folder for this test
  ScratchScope scope("PGF");
  ASSERT_TRUE(scope.ok);
  // The different last byte reveals a copy that is cut short or shifted, and the URL section in
  // front keeps the body from starting right after the header.
  std::string body(1000, 'x');
  body[999] = 'y';
  add(kSectionUrl, "http://h/", true);
  add(kSectionBody, body, false);
  ASSERT_TRUE(writeResultHeader(file.get(), header));
  FileID id = resultBodyToScratch(file.get());
  ASSERT_NE(id, kNoFile);
  size_t length = 0;
  NarrowPtr copy(readScratchFile(id, &length));
  EXPECT_EQ(std::string(copy.get(), length), body);
  deleteScratchFile(id);
}

// The file holds only its first header here. Offset 0, length 0 and a length beyond the end of the
// file each give null, and a file too short for a header reads as status 0.
TEST_F(ResultFileTest, AbsentAndDamagedSections) {
  EXPECT_EQ(resultLocation(file.get()), nullptr);
  EXPECT_EQ(readResultSection(file.get(), 0, 5), nullptr);
  EXPECT_EQ(readResultSection(file.get(), 56, 0), nullptr);
  EXPECT_EQ(readResultSection(file.get(), 56, 0x7FFFFFFF), nullptr);  // beyond the file
  EXPECT_EQ(resultBodyToScratch(file.get()), kNoFile);
  FilePtr empty(std::fopen(dir.file("empty").c_str(), "w+b"));
  EXPECT_EQ(resultStatus(empty.get()), 0u);
}

}  // namespace
