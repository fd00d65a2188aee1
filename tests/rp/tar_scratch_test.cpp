/*
 * Exercises the temporary tar file through its life: open, add entries, finish, remove. Tests
 * compare tar.length after the adds with the bytes read back from disk, and check that a failed
 * open or add reports false and leaves earlier entries as they were. Source files and the scratch
 * file share the fixture's directory, which goes away after the test.
 */
#include "rp/tar_scratch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "rp/rp_constants.h"
#include "tests/rp/rp_test_dir.h"

namespace {

using ScratchTest = RpTestDir;

TEST_F(ScratchTest, CreatedPrivateInsideTheDirectory) {
  // With or without a trailing slash the path must hold one separator, so the file name starts at
  // the same offset both times.
  for (const std::string& dir : {dir_, dir_ + "/"}) {
    rp::TarScratch tar;
    ASSERT_TRUE(rp::openTarScratch(tar, dir));
    std::string name = tar.path.substr(dir_.size() + 1);
    EXPECT_EQ(tar.path.substr(0, dir_.size() + 1), dir_ + "/");
    // Two letters, six upper-case hex digits and a four-character ending make twelve.
    EXPECT_EQ(name.size(), 12u);
    EXPECT_EQ(name.substr(0, 2), "RP");
    EXPECT_EQ(name.substr(8), ".TMP");
    EXPECT_EQ(name.substr(2, 6).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    struct stat st;
    ASSERT_EQ(lstat(tar.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string full = tar.path;
    rp::removeTarScratch(tar);
    EXPECT_NE(access(full.c_str(), F_OK), 0);
  }
}

TEST_F(ScratchTest, MissingDirectoryFailsWithoutSpinning) {
  rp::TarScratch tar;
  EXPECT_FALSE(rp::openTarScratch(tar, dir_ + "/absent"));
  // On a scratch that never opened, adding and finishing must report failure, and removing must
  // still be possible.
  EXPECT_FALSE(rp::addTarEntry(tar, write("a", "x").c_str(), "a", 0));
  EXPECT_FALSE(rp::finishTar(tar));
  rp::removeTarScratch(tar);
}

TEST_F(ScratchTest, EntriesAreWholeBlocks) {
  rp::TarScratch tar;
  ASSERT_TRUE(rp::openTarScratch(tar, dir_));
  EXPECT_TRUE(rp::addTarEntry(tar, write("zero", "").c_str(), "zero", 0));
  EXPECT_EQ(tar.length, 512u);
  EXPECT_TRUE(rp::addTarEntry(tar, write("odd", std::string(513, 'q')).c_str(), "odd", 0));
  // The empty file took a header only. This one takes a header plus 513 bytes rounded up to two
  // blocks; finishing then adds one zero block, 2560 in all.
  EXPECT_EQ(tar.length, 512u + 512 + 1024);
  EXPECT_TRUE(rp::finishTar(tar));
  std::string bytes = read(tar.path);
  ASSERT_EQ(bytes.size(), 2560u);
  // Byte 1536 starts the second data block of "odd": its last q, then padding.
  EXPECT_EQ(bytes.substr(1536, 512), std::string("q") + std::string(511, '\0'));
  EXPECT_EQ(bytes.substr(2048), std::string(512, '\0'));
  rp::removeTarScratch(tar);
}

TEST_F(ScratchTest, FailedAddsLeaveNothingBehind) {
  rp::TarScratch tar;
  ASSERT_TRUE(rp::openTarScratch(tar, dir_));
  ASSERT_TRUE(rp::addTarEntry(tar, write("good", "abc").c_str(), "good", 0));
  EXPECT_FALSE(rp::addTarEntry(tar, "", "empty-path", 0));
  EXPECT_FALSE(rp::addTarEntry(tar, path("missing").c_str(), "missing", 0));
  EXPECT_FALSE(rp::addTarEntry(tar, dir_.c_str(), "dir", 0));
  EXPECT_FALSE(rp::addTarEntry(tar, path("good").c_str(), std::string(100, 'n').c_str(), 0));
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(rp::addTarEntry(tar, path("fifo").c_str(), "fifo", 0));  // must not block
  // Still one header and one block for "abc", so no failed add was counted.
  EXPECT_EQ(tar.length, 1024u);
  ASSERT_TRUE(rp::finishTar(tar));
  EXPECT_EQ(read(tar.path).size(), 1536u);
  rp::removeTarScratch(tar);
}

// Files under /sys claim a size of one page but hold a few bytes: the add must fail
// and take its half-written entry back out.
TEST_F(ScratchTest, ShrunkFileIsCutBackOut) {
  const char* shortFile = "/sys/kernel/mm/transparent_hugepage/enabled";
  struct stat st;
  if (stat(shortFile, &st) != 0 || st.st_size <= 512) GTEST_SKIP() << "no short /sys file";
  rp::TarScratch tar;
  ASSERT_TRUE(rp::openTarScratch(tar, dir_));
  ASSERT_TRUE(rp::addTarEntry(tar, write("good", "abc").c_str(), "good", 0));
  EXPECT_FALSE(rp::addTarEntry(tar, shortFile, "enabled", 0));
  EXPECT_EQ(tar.length, 1024u);
  ASSERT_TRUE(rp::addTarEntry(tar, path("good").c_str(), "again", 0));
  ASSERT_TRUE(rp::finishTar(tar));
  std::string bytes = read(tar.path);
  ASSERT_EQ(bytes.size(), 2560u);
  // The next header sits at 1024, exactly where the failed entry had begun.
  EXPECT_EQ(bytes.substr(1024, 5), "again");
  rp::removeTarScratch(tar);
}

}  // namespace
