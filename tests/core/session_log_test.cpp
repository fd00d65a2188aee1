/*
 * Tests the session logs from message formatting through file naming, writing and rotation. A log
 * is first created, which writes its opening line, and then logLine or a SessionLog's report calls
 * append to it; the report calls take their text from a loaded messages file and also mark the
 * session as failed for error keys. The helpers bring both encodings to narrow text and blank out
 * digits, so one expected text serves for both forms whatever the time.
 */
#include "mq/core/session_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>


#include "tests/common/test_dir.h"

namespace {

// Units from 0x80 up become '?', so expected texts can be plain ASCII.
std::string narrowOf(const std::u16string& s) {
  std::string r;
  for (char16_t c : s) r += c < 0x80 ? char(c) : '?';
  return r;
}

// Reads a log file in either form as narrow text (UTF-16LE after its byte-order mark,
// or UTF-8 as it stands).
std::string readLog(const TestDir& dir, const std::string& name, bool* hasMark) {
  std::string bytes = dir.read(name);
  *hasMark = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  if (!*hasMark) return bytes;
  std::u16string units;
  // Starts behind the two mark bytes and joins pairs with the low byte first; an odd last byte is
  // ignored. The casts prevent a negative char from spreading ones into the high byte.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    units += char16_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
  return narrowOf(units);
}

// Digits as '#', so that times and dates compare.
std::string withoutDigits(std::string text) {
  for (char& c : text)
    if (c >= '0' && c <= '9') c = '#';
  return text;
}

// In the third row "% o" prints 7 in octal, so "50% of" turns into "507f".
TEST(LogFormat, Conversions) {
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s %s", {u"GET", u"http://x/"})), "GET http://x/");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s - %d", {u"Downloading", 7})), "Downloading - 7");
  // "% o" is a conversion (a letter within 15 units); "%" then blanks to the end is not.
  EXPECT_EQ(narrowOf(formatLogMessage(u"50% of %s", {7, u"mail"})), "507f mail");
  EXPECT_EQ(narrowOf(formatLogMessage(u"100%   ", {})), "100%   ");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%03d|%x", {5, 255})), "005|ff");
  // A conversion without an argument yields nothing, rather than reading past the list.
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s and %s", {u"one"})), "one and ");
  // Both conversions produce no text, so only the bar between them remains.
  EXPECT_EQ(narrowOf(formatLogMessage(u"%n|%*d", {1, 2})), "|");
  EXPECT_EQ(narrowOf(formatLogMessage(u"%s", {static_cast<const WChar*>(nullptr)})), "");
}

TEST(SessionLog, PathKeepsNamesInsideTheLogFolder) {
  EXPECT_EQ(sessionLogPath("joe@mail.example"), "log/joe@mail.example.txt");
  // Only the separators are replaced; the dots may stay, since without a separator they are just
  // part of one file name.
  EXPECT_EQ(sessionLogPath("../../etc/x@y"), "log/.._.._etc_x@y.txt");
  EXPECT_EQ(sessionLogPath("a\\b@c"), "log/a_b@c.txt");
}

TEST(SessionLog, LinesAndKeysInEitherForm) {
  struct Case {
    LogEncoding form;
    bool mark;
    const char* end;
  } cases[] = {{LogEncoding::kUtf8, false, "\n"}, {LogEncoding::kUtf16, true, "\r\n"}};
  for (const Case& c : cases) {
    TestDir dir;
    std::string path = dir.file("u.txt");
    ASSERT_TRUE(createSessionLog(path, c.form));
    dir.write("error.ini", "[generic]\nSETUP_COMPLETED=Setup done 100%\nDOWNLOAD_START=Downloading\n"
                           "DATA_ERR=Bad page.\nDOWNLOAD_ERR=Not fetched.\n");
    SessionLog target;
    target.path = path;
    ASSERT_TRUE(target.messages.load(dir.file("error.ini").c_str()));
    // A reference, so setting it to false below resets the target's own flag and the next error
    // has to set it again.
    bool& failed = target.failed;

    logLine(path, LogLevel::kInfo, u"Address: %s", {u"joe@x"});
    EXPECT_EQ(target.report(MessageKey::kSetupCompleted), LogLevel::kInfo);
    EXPECT_FALSE(failed);
    target.report(MessageKey::kDownloadStart, 0);
    // The messages file has no text for this key. The session is still marked as failed and given
    // a cause, so the outcome does not depend on the file being complete.
    EXPECT_EQ(target.report(MessageKey::kInboxNotFound), LogLevel::kError);  // no text: no line
    EXPECT_TRUE(failed);
    EXPECT_EQ(target.cause, FailureCause::kTemp);
    failed = false;
    target.report(MessageKey::kDataErr);
    EXPECT_TRUE(failed);
    // The added reason replaces the final period: "Not fetched." becomes "Not fetched: Couldn't
    // connect to server".
    target.reportWith(MessageKey::kDownloadErr, u"Couldn't connect to server");
    logLine(path, LogLevel::kInfo, u"%s", {u"caf\u00e9 \u65e5"});

    bool mark = false;
    std::string log = readLog(dir, "u.txt", &mark);
    EXPECT_EQ(mark, c.mark);
    std::string e = c.end;
    // In UTF-8 the accented letter takes two bytes and the last character three, and they are
    // compared as written. The UTF-16 form was narrowed by readLog, one '?' per unit.
    std::string accented = c.mark ? "caf? ?" : "caf\xC3\xA9 \xE6\x97\xA5";
    // createSessionLog wrote the first line. Digits of the messages are blanked as well, so "100%"
    // shows as "###%" and the code 0 as "#".
    EXPECT_EQ(withoutDigits(log),
              "##:##:## - INF - Session of ####-##-## ##:##:## +####" + e +
              "##:##:## - INF - Address: joe@x" + e +
              "##:##:## - INF - Setup done ###%" + e +
              "##:##:## - INF - Downloading - #" + e +
              "##:##:## - ERR - Bad page." + e +
              "##:##:## - ERR - Not fetched: Couldn't connect to server" + e +
              "##:##:## - INF - " + accented + e);
  }
}

TEST(SessionLog, FivePreviousLogsAreKept) {
  TestDir dir;
  std::string path = dir.file("u@x.txt");
  EXPECT_EQ(previousLogPath(path, 2), dir.file("u@x.2.txt"));
  EXPECT_EQ(previousLogPath("log/a.log", 1), "log/a.log.1");
  for (int session = 1; session <= 7; ++session) {
    // Rotation comes before creation, so the current log has moved to number 1 when the new one is
    // written.
    rotateSessionLogs(path);
    ASSERT_TRUE(createSessionLog(path));
    logLine(path, LogLevel::kInfo, u"session %d", {session});
  }
  bool mark = false;
  EXPECT_NE(readLog(dir, "u@x.txt", &mark).find("session 7\n"), std::string::npos);
  // After seven sessions the current log holds session 7, number 1 holds 6 and number 5 holds 2.
  // Session 1 has been dropped, so there is no number 6.
  for (int n = 1; n <= 5; ++n) {
    std::string name = "u@x." + std::to_string(n) + ".txt";
    EXPECT_NE(readLog(dir, name, &mark).find("session " + std::to_string(7 - n) + "\n"),
              std::string::npos) << name;
  }
  EXPECT_FALSE(std::ifstream(dir.file("u@x.6.txt")).good());
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SessionLog, UnopenableFileDropsTheLine) {
  logLine("/no/such/dir/log.txt", LogLevel::kInfo, u"x");  // must not crash
  logLine("", LogLevel::kInfo, u"x");
  // Neither a path nor messages are set, as before any log exists.
  SessionLog before;
  before.report(MessageKey::kEntryNotFound);
  EXPECT_TRUE(before.failed);  // an error key marks the session even without a log
}

}  // namespace
