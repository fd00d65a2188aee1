/*
 * Tests how feedback reports are packed: the packer's command line, the page and log archived for
 * a user, the masking of passwords and the numbering of archives for rejected scripts. The fixture
 * makes its own folder the current directory, because the code under test uses relative paths such
 * as exe/rp. Pages are built as scratch files in the fetch result format and handed to the report
 * functions, and a Python script run as a child process then checks the archive.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/process.h"
#include "common/scratch.h"
#include "mq/agent/feedback_report.h"
#include "pgf/fetch_result.h"
#include "tests/common/test_dir.h"

namespace fs = std::filesystem;

namespace {

// The full path of a program on PATH (the runner does not search PATH).
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin";
  // The last entry has no colon after it, so end becomes the string's length and the next start
  // lies beyond it. For "/bin:/usr/bin" start is 0, then 5, and at 14 it exceeds the length 13 and
  // the loop stops.
  for (size_t start = 0, end; start <= dirs.size(); start = end + 1) {
    end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return program;
}

// A working folder with report/, log/ and exe/rp (the packer the build made).
class Feedback : public ::testing::Test {
 protected:
  // The old directory is saved before any assertion can stop the setup, because TearDown still
  // runs then and changes back to it.
  void SetUp() override {
    char* cwd = getcwd(nullptr, 0);
    saved_ = cwd;
    std::free(cwd);
    const char* dist = std::getenv("DIST");
    ASSERT_NE(dist, nullptr);
    packer_ = std::string(dist) + "/exe/rp";
    ASSERT_TRUE(fs::exists(packer_)) << packer_;
    fs::create_directory(dir.file("exe"));
    fs::create_symlink(packer_, dir.file("exe/rp"));
    fs::create_directory(dir.file("report"));
    fs::create_directory(dir.file("log"));
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    setenv("TMP", dir.path.c_str(), 1);
    ASSERT_TRUE(ScratchDir::open("MQFEEDT"));
  }
  void TearDown() override {
    ScratchDir::close();
    unsetenv("TMP");
    EXPECT_EQ(chdir(saved_.c_str()), 0);
  }

  // The header is written first to take its place ahead of the sections, and again at the end
  // because the appends work on h through its address. The caller deletes the returned scratch
  // file.
  FileID page(const std::string& body, const std::string& type) {
    FileID id = kNoFile;
    FILE* f = createScratchFile(&id);
    FetchResultHeader h;
    h.words[0] = 200;
    EXPECT_TRUE(writeResultHeader(f, h));
    EXPECT_TRUE(appendResultSection(f, &h, kSectionBody, body.data(), body.size(), false));
    EXPECT_TRUE(appendResultSection(f, &h, kSectionContentType, type.data(), type.size(), true));
    EXPECT_TRUE(writeResultHeader(f, h));
    std::fclose(f);
    return id;
  }

  // Whether the archive holds exactly these entries with these contents.
  bool archiveHolds(const std::string& archive,
                    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<std::string> argv{onPath("python3"),
                                  std::string(std::getenv("SOURCE_DIR")) +
                                      "/tests/feedback/check_archive.py",
                                  archive};
    int n = 0;
    // Expected bytes go through files because a command-line argument cannot hold the NUL bytes of
    // UTF-16 text. The files are numbered from expected0 in each call, so a second call in a test
    // overwrites them.
    for (const auto& [name, bytes] : entries) {
      std::string expected = dir.file("expected" + std::to_string(n++));
      std::ofstream(expected, std::ios::binary) << bytes;
      argv.push_back(name + "=" + expected);
    }
    int code = -1;
    return runProcess(argv, &code, 60000) && code == 0;
  }

  TestDir dir;

 private:
  std::string saved_, packer_;
};

TEST_F(Feedback, PackerGetsOneArgumentPerValue) {
  // The spaces in both paths must survive inside a single argument, without quotes.
  auto argv = packerCommand("report/a b.tar.gz", {{"index.htm", "/tmp/x y/P1.TMP"}});
  std::vector<std::string> want{"exe/rp", "--out=report/a b.tar.gz", "--name=index.htm",
                                "/tmp/x y/P1.TMP"};
  EXPECT_EQ(argv, want);
}

TEST_F(Feedback, MissingChildReportHoldsPageAndLog) {
  // The length is given because the text contains NULs: two bytes of byte-order mark and three
  // two-byte characters make 8.
  dir.write("log/taro@example.com.txt", std::string("\xFF\xFE" "l\0o\0g\0", 8));
  FileID result = page("<html>page</html>", "text/html; charset=UTF-8");
  saveReport("taro@example.com", result);
  EXPECT_TRUE(archiveHolds("report/taro@example.com.tar.gz",
                           {{"index.htm", std::string("\xFF\xFE<html>page</html>")},
                            {"log.txt", std::string("\xFF\xFE" "l\0o\0g\0", 8)}}));
  // A new report replaces the old one; a text page gets no byte-order mark.
  FileID text = page("plain words", "text/plain");
  saveReport("taro@example.com", text);
  EXPECT_TRUE(archiveHolds("report/taro@example.com.tar.gz",
                           {{"index.htm", "plain words"},
                            {"log.txt", std::string("\xFF\xFE" "l\0o\0g\0", 8)}}));
  deleteScratchFile(result);
  deleteScratchFile(text);
}

TEST_F(Feedback, PasswordsEchoedByThePageAreMasked) {
  FileID narrow = page("<input value=\"s3cret\"> s3cret!", "text/html");
  // Both occurrences are masked with one asterisk for each byte, six for s3cret, so the text
  // around them does not move.
  FileID report = makeReportPage(narrow, u"s3cret");
  size_t length = 0;
  char* bytes = readScratchFile(report, &length);
  EXPECT_EQ(std::string(bytes, length), "\xFF\xFE<input value=\"******\"> ******!");
  std::free(bytes);
  deleteScratchFile(report);
  // In UTF-16LE the password pw takes four bytes, p, NUL, w, NUL, and all four become asterisks;
  // the two bytes of the exclamation mark stay.
  FileID wide = page(std::string("p\0w\0!\0", 6), "text/plain");
  report = makeReportPage(wide, u"pw");
  bytes = readScratchFile(report, &length);
  EXPECT_EQ(std::string(bytes, length), std::string("****!\0", 6));
  std::free(bytes);
  deleteScratchFile(report);
  deleteScratchFile(narrow);
  deleteScratchFile(wide);
}

TEST_F(Feedback, UserNameStaysInsideTheReportFolder) {
  dir.write("log/a_b.txt", "x");
  FileID result = page("p", "text/plain");
  // Left as it is, the slash would lead to report/a/b.tar.gz, in a folder that does not exist; an
  // underscore takes its place.
  saveReport("a/b", result);
  EXPECT_TRUE(fs::exists(dir.file("report/a_b.tar.gz")));
  deleteScratchFile(result);
}

TEST_F(Feedback, RejectedScriptsGetNumberedArchives) {
  dir.write("script.js", "var x = ;");
  // The same script is reported three times, and each report must take the next number instead of
  // replacing an earlier archive.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(reportRejectedScript(dir.file("script.js").c_str()));
  for (const char* name : {"SR000000.tgz", "SR000001.tgz", "SR000002.tgz"})
    EXPECT_TRUE(archiveHolds(std::string("report/") + name, {{"script.txt", "var x = ;"}}))
        << name;
  EXPECT_FALSE(fs::exists(dir.file("report/SR000003.tgz")));
}

TEST_F(Feedback, FailuresLeaveNoArchive) {
  dir.write("script.js", "x");
  // The packer fails on a file that does not exist: the reserved name is freed again.
  EXPECT_FALSE(makeReport("SR", {{"script.txt", dir.file("missing.js")}}));
  EXPECT_FALSE(fs::exists(dir.file("report/SR000000.tgz")));
  // No packer.
  fs::remove(dir.file("exe/rp"));
  EXPECT_FALSE(makeReport("SR", {{"script.txt", dir.file("script.js")}}));
  EXPECT_FALSE(fs::exists(dir.file("report/SR000000.tgz")));
  // No report folder.
  fs::remove_all(dir.file("report"));
  EXPECT_FALSE(makeReport("SR", {{"script.txt", dir.file("script.js")}}));
  FileID result = page("p", "text/html");
  saveReport("taro", result);
  EXPECT_FALSE(fs::exists(dir.file("report")));
  deleteScratchFile(result);
}

}  // namespace
