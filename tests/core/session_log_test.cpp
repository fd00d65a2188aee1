#include "mq/core/session_log.h"

#include <gtest/gtest.h>
#include <unistd.h>


#include "tests/common/test_dir.h"

namespace {

std::string narrowOf(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r += c < 0x80 ? char(c) : '?';
  return r;
}

// Reads a UTF-16LE log file (after its byte-order mark) as narrow text.
std::string readLog(const TestDir& dir, const std::string& name, bool* hasMark) {
  std::string bytes = dir.read(name);
  *hasMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  std::u16string units;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    units += char16_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
  return narrowOf(units);
}

TEST(LogFormat, Conversions) {
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s %s", {u"GET", u"http://x/"})), "GET http://x/");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s - %d", {u"Downloading", 7})), "Downloading - 7");
  // "% o" is a conversion (a letter within 15 units); "%" then blanks to the end is not.
  EXPECT_EQ(narrowOf(formatLogMessage(u"50% of %s", {7, u"mail"})), "507f mail");
  EXPECT_EQ(narrowOf(formatLogMessage(u"100%   ", {})), "100%   ");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%03d|%x", {5, 255})), "005|ff");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s and %s", {u"one"})), "one and ");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%n|%*d", {1, 2})), "|");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s", {static_cast<const WChar*>(nullptr)})), "");
}

TEST(SessionLog, PathKeepsNamesInsideTheLogFolder) {
  EXPECT_EQ(sessionLogPath("joe@mail.example"), "log/joe@mail.example.txt");
  EXPECT_EQ(sessionLogPath("../../etc/x@y"), "log/.._.._etc_x@y.txt");
  EXPECT_EQ(sessionLogPath("a\\b@c"), "log/a_b@c.txt");
}

TEST(SessionLog, LinesAndKeys) {
  TestDir dir;
  std::string path = dir.file("u.txt");
  ASSERT_TRUE(createSessionLog(path));
  dir.write("error.ini", "[generic]\nSETUP_COMPLETED=Setup done 100%\nDOWNLOAD_START=Downloading\n"
                         "DATA_ERR=Bad page\n");
  SessionLog target;
  target.path = path;
  ASSERT_TRUE(target.messages.load(dir.file("error.ini").c_str()));
  bool& failed = target.failed;

  logLine(path, LogLevel::kInfo, u"Address: %s", {u"joe@x"});
  EXPECT_EQ(target.report(MessageKey::kSetupCompleted), LogLevel::kInfo);
  EXPECT_FALSE(failed);
  target.report(MessageKey::kDownloadStart, 0);
  EXPECT_EQ(target.report(MessageKey::kInboxNotFound), LogLevel::kError);  // no text: no line
  EXPECT_TRUE(failed);
  failed = false;
  target.report(MessageKey::kDataErr);
  EXPECT_TRUE(failed);

  bool mark = false;
  std::string log = readLog(dir, "u.txt", &mark);
  EXPECT_TRUE(mark);
  // The time prefix "hh:mm:ss" of each line, with its digits as '#'.
  std::string shown = log;
  for (size_t line = 0; line < shown.size(); line = shown.find('\n', line) + 1) {
    for (size_t i = line; i < line + 8 && i < shown.size(); ++i)
      if (shown[i] >= '0' && shown[i] <= '9') shown[i] = '#';
    if (shown.find('\n', line) == std::string::npos) break;
  }
  EXPECT_EQ(shown,
            "##:##:## - INF - Address: joe@x\r\n"
            "##:##:## - INF - Setup done 100%\r\n"
            "##:##:## - INF - Downloading - 0\r\n"
            "##:##:## - ERR - Bad page\r\n");
}

TEST(SessionLog, UnopenableFileDropsTheLine) {
  logLine("/no/such/dir/log.txt", LogLevel::kInfo, u"x");  // must not crash
  logLine("", LogLevel::kInfo, u"x");
  SessionLog before;
  before.report(MessageKey::kEntryNotFound);
  EXPECT_TRUE(before.failed);  // an error key marks the session even without a log
}

}  // namespace
