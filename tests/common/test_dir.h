// A fresh private directory for one test, removed with everything in it afterwards.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct TestDir {
  std::string path;
  TestDir() {
    // mkdtemp fills in the six X's in place, so the template must be a writable array rather than
    // a string literal.
    char tmpl[] = "/tmp/brisomel-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TestDir() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name) const { return path + "/" + name; }
  // The temporary stream is closed at the end of the statement, so a reader can open the file
  // right afterwards.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};
