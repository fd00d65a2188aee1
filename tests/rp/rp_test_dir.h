// A private folder for one test, removed with everything in it afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Gives a test its own directory, made in SetUp and deleted in TearDown. The helpers build paths
// under it and move raw bytes; write returns the full path, so its result can go straight into a
// call.
class RpTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "rptest.XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // mkdtemp fills in the X's in place, so tmpl holds the real name only now.
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
};
