// User names that may name files, private log files, and what failed logins leave:
// one bounded log (and report) per service domain.
#include "mq/core/failed_logins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "mq/core/session_log.h"
#include "mq/core/user_name.h"
#include "tests/common/test_dir.h"

namespace {

TEST(UserName, PrintableWithoutSeparatorsAndBounded) {
  struct Case {
    std::string name;
    bool valid;
  };
  // "@a.bc" has 5 bytes, so the name with kMaxUserNameBytes - 5 letters has exactly the longest
  // length allowed and the next one is a byte too long. The rejected names contain a blank,
  // control bytes, a non-ASCII letter or a path separator of either kind.
  const Case cases[] = {
      {"joe@mail.example", true},
      {"j.o-e_1+x~!$%&'*=?^`{|}#@mail.example", true},
      {std::string(kMaxUserNameBytes - 5, 'u') + "@a.bc", true},
      {std::string(kMaxUserNameBytes - 4, 'u') + "@a.bc", false},
      {"", false},
      {"jo e@mail.example", false},
      {"joe\t@mail.example", false},
      {"joe\x01@mail.example", false},
      {"joe\x7f@mail.example", false},
      {"j\xc3\xb6@mail.example", false},
      {"../joe@mail.example", false},
      {"..\\joe@mail.example", false},
      {"joe@mail.example/x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(validUserName(c.name.c_str()), c.valid) << c.name;
  EXPECT_FALSE(validUserName(nullptr));
}

// Gives 0 for a file that cannot be examined, so a missing file fails a comparison with 0600 as
// well. The mask removes the file type bits.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Runs in a fresh folder with log/ and report/, as mq does in its installation folder.
class FailedLogins : public ::testing::Test {
 protected:
  // The log and report paths are relative, so the working directory of the whole process is moved
  // into the test's folder. getcwd allocates the old path, which TearDown frees.
  void SetUp() override {
    old = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ::mkdir("log", 0755);
    ::mkdir("report", 0755);
  }
  // Runs before the member dir is destroyed, so the process has left the folder by the time it is
  // removed.
  void TearDown() override {
    EXPECT_EQ(chdir(old), 0);
    free(old);
  }
  // A session log as createSessionLog and logLine write it.
  std::string sessionLog(const char* user, const WChar* line) {
    std::string path = sessionLogPath(user);
    EXPECT_TRUE(createSessionLog(path));
    // The line is passed as an argument, not as the format, so a percent sign in it stays plain
    // text.
    logLine(path, LogLevel::kError, u"%s", {line});
    return path;
  }
  TestDir dir;
  char* old = nullptr;
};

TEST_F(FailedLogins, LogFilesAreTheUsersAlone) {
  dir.write("log/joe@x.txt", "old lines");
  ::chmod("log/joe@x.txt", 0644);
  std::string path = sessionLog("joe@x", u"one");
  EXPECT_EQ(modeOf(path), 0600u);   // also when it replaced a readable one
  ::unlink(path.c_str());
  // Logging to a removed file creates it again, and that second way of creating it must give the
  // same private mode.
  logLine(path, LogLevel::kInfo, u"a line for a file that is gone");
  EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(FailedLogins, LogsOfADomainShareOneFile) {
  std::string first = sessionLog("ann@svc.example", u"first");
  std::string second = sessionLog("bob@svc.example", u"second");
  EXPECT_TRUE(keepFailedLoginLog(first, "svc.example"));
  EXPECT_TRUE(keepFailedLoginLog(second, "svc.example"));
  EXPECT_EQ(access(first.c_str(), F_OK), -1);   // no file per made-up name
  EXPECT_EQ(access(second.c_str(), F_OK), -1);
  std::string shared = failedLoginLogPath("svc.example");
  EXPECT_EQ(shared, "log/failed/svc.example.txt");
  EXPECT_EQ(modeOf(shared), 0600u);
  std::string bytes = dir.read(shared);   // UTF-8 logs: appended as they are
  size_t one = bytes.find("first"), two = bytes.find("second");
  EXPECT_NE(one, std::string::npos);
  EXPECT_NE(two, std::string::npos);
  // The shared file keeps the order in which the logs were handed over: the second is appended
  // after the first.
  EXPECT_LT(one, two);
}

TEST_F(FailedLogins, ABurstCannotGrowTheFilesPastTheirBound) {
  // 400 such lines hold 1.6 million letters, enough to make the shared log roll over to its ".old"
  // file, whose existence is asserted below.
  std::u16string line(4000, u'x');   // about 8 KB per failed login
  for (int i = 0; i < 400; ++i) {
    std::string user = "u" + std::to_string(i) + "@svc.example";
    ASSERT_TRUE(keepFailedLoginLog(sessionLog(user.c_str(), line.c_str()), "svc.example"));
  }
  off_t total = 0;
  struct stat st;
  for (const char* name : {"log/failed/svc.example.txt", "log/failed/svc.example.old.txt"}) {
    ASSERT_EQ(::stat(name, &st), 0) << name;
    EXPECT_LE(size_t(st.st_size), kMaxFailedLoginLogBytes);
    total += st.st_size;
  }
  EXPECT_LE(size_t(total), 2 * kMaxFailedLoginLogBytes);
  auto entries = std::filesystem::directory_iterator("log");
  // Each session log has to disappear once it is kept, or 400 user names would leave 400 files
  // here.
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);   // only the folder "failed"
}

// Unlike the logs, reports are not appended: the second one replaces the first, and the source is
// gone after the move. A missing source yields false.
TEST_F(FailedLogins, ReportMovesOverTheDomainsOne) {
  dir.write("report/ann@svc.example.tar.gz", "first");
  EXPECT_TRUE(keepFailedLoginReport("report/ann@svc.example.tar.gz", "svc.example"));
  dir.write("report/bob@svc.example.tar.gz", "second");
  EXPECT_TRUE(keepFailedLoginReport("report/bob@svc.example.tar.gz", "svc.example"));
  EXPECT_EQ(dir.read(failedLoginReportPath("svc.example")), "second");
  EXPECT_EQ(access("report/bob@svc.example.tar.gz", F_OK), -1);
  EXPECT_FALSE(keepFailedLoginReport("report/none.tar.gz", "svc.example"));
}

}  // namespace
