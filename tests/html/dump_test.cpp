// The page dump of htmldump: raw pages and fetch results, forms, navigation, queries.
#include "mq/html/html_dump.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "tests/common/test_dir.h"

namespace {

// Runs the dump inside the test process with the arguments a command line would give, and checks
// the text it prints or its exit code. Each test writes its page into its own folder, and run adds
// the option naming the installation folder that SetUp made there. The script compiler is linked
// into that folder only if DIST offers an executable one, so a test that needs scripts has to
// check for it. TearDown returns to the starting directory before dir is destroyed.
class Dump : public ::testing::Test {
 protected:
  TestDir dir;
  std::string oldCwd = std::filesystem::current_path();
  void SetUp() override {
    setenv("TMP", dir.path.c_str(), 1);
    std::filesystem::create_directories(dir.file("dist/exe"));
    const char* dist = std::getenv("DIST");
    std::string sxc = dist ? std::string(dist) + "/exe/sxc" : "";
    if (!sxc.empty() && access(sxc.c_str(), X_OK) == 0)
      std::filesystem::create_symlink(sxc, dir.file("dist/exe/sxc"));
  }
  void TearDown() override { EXPECT_EQ(chdir(oldCwd.c_str()), 0); }
  // Runs the dump; its output, or "exit N" when it failed.
  std::string run(std::vector<std::string> args) {
    args.insert(args.begin(), "htmldump");
    args.push_back("--dist=" + dir.file("dist"));
    // The pointers are collected only after the last insertion, since growing args could move the
    // strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    FILE* out = std::tmpfile();
    int code = runHtmlDump(int(argv.size()), argv.data(), out);
    std::rewind(out);
    std::string text;
    // Held as an int so that a 0xFF byte is not taken for the end of the file.
    for (int c; (c = std::fgetc(out)) != EOF;) text += char(c);
    std::fclose(out);
    return code ? "exit " + std::to_string(code) : text;
  }
};

TEST_F(Dump, RawPageWithFormAndQuery) {
  dir.write("page.html",
            "<html><form name=login action=/cgi/login><input name=user value=bob>"
            "<input type=password name=pass></form><a href=next.html>Next</a>"
            "<meta http-equiv=refresh content=\"5;url=later.html\"></html>");
  std::string out = run({dir.file("page.html"), "--query=links:next"});
  EXPECT_NE(out.find("nodes: 10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("form 1: name=\"login\" action=\"http://localhost/cgi/login\" method=\"get\""),
            std::string::npos) << out;
  EXPECT_NE(out.find("input 2: name=\"user\" type=\"text\" value=\"bob\""), std::string::npos) << out;
  EXPECT_NE(out.find("navigation: go to \"later.html\""), std::string::npos) << out;
  EXPECT_NE(out.find("query links \"next\": 1 hits\n  score 100 node 5"), std::string::npos) << out;
}

TEST_F(Dump, ScriptsRunWhenTheCompilerIsThere) {
  if (access(dir.file("dist/exe/sxc").c_str(), X_OK) != 0) GTEST_SKIP() << "no exe/sxc";
  dir.write("page.html", "<script>document.write(\"<b>x</b>written<br>\")</script><br>");
  std::string out = run({dir.file("page.html")});
  // The quotes matter: the script's source has "written" between tags, so the quoted word shows up
  // only as a text node of the markup the script wrote.
  EXPECT_NE(out.find("\"written\""), std::string::npos) << out;
  EXPECT_NE(out.find("report: "), std::string::npos) << out;   // the compile note
}

TEST_F(Dump, Failures) {
  EXPECT_EQ(run({}), "exit 1");
  EXPECT_EQ(run({dir.file("missing.html")}), "exit 1");
  dir.write("page.html", "<br>");
  // The page exists in this call and the next, so the exit code comes from the unknown query kind
  // and the unknown option.
  EXPECT_EQ(run({dir.file("page.html"), "--query=nonesuch:x"}), "exit 1");
  EXPECT_EQ(run({dir.file("page.html"), "--bogus"}), "exit 1");
}

}  // namespace
