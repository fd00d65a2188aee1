// The working folder of a mail test: a fresh directory entered for the test, holding
// "charset/" (the tables the build generated) and the private scratch folder. Local
// time is UTC so that dates and zones are predictable.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "common/scratch.h"
#include "tests/common/test_dir.h"

class MailEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    char* cwd = getcwd(nullptr, 0);
    saved_ = cwd;
    std::free(cwd);
    const char* dist = std::getenv("DIST");
    if (dist && std::filesystem::exists(std::string(dist) + "/charset/iso2022jp.ctb"))
      std::filesystem::create_directory_symlink(std::string(dist) + "/charset",
                                                dir.file("charset"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    setenv("TMP", dir.path.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQMAILT"));
  }
  void TearDown() override {
    ScratchDir::close();
    unsetenv("TMP");
    EXPECT_EQ(chdir(saved_.c_str()), 0);
  }
  bool haveTables() const { return std::filesystem::exists(dir.file("charset/iso2022jp.ctb")); }

  TestDir dir;

 private:
  std::string saved_;
};

// A fixed "now": 2026-06-15 12:00:00 UTC.
constexpr time_t kTestNow = 1781524800;
