/*
 * Appends time-stamped lines to the general log, opening and closing the file for each one, and
 * passes the same text to App::debugLine. A line that cannot be written is dropped without notice
 * to the caller. loggableText masks control characters, so text put through it cannot break one
 * entry into several lines.
 */
#include "mq/core/general_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "mq/core/app.h"
#include "mq/core/file_names.h"
#include "mq/core/log_limits.h"
#include "mq/core/program_paths.h"

void generalLog(LogLevel level, const char* format, ...) {
  char text[kGeneralLogLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const char* tag = level == LogLevel::kError ? "ERR" : "INF";
  App::debugLine("%s - %s", tag, text);
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  char line[kGeneralLogLineBytes + 64];
  int n = std::snprintf(line, sizeof line, "%s - %s - %s\n", stamp, tag, text);
  if (n <= 0) return;
  int fd = ::open(statePath(kGeneralLogFileName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // snprintf returns the length it wanted, not what fitted, so it is capped at the buffer without
  // its NUL.
  size_t length = size_t(n) < sizeof line ? size_t(n) : sizeof line - 1;
  // One write in append mode puts the whole line at the file's current end, after whatever other
  // threads have added.
  ssize_t written = ::write(fd, line, length);
  (void)written;   // best effort: a full disk loses the line, nothing else
  ::close(fd);
}

std::string loggableText(const char* text, size_t limit) {
  std::string out;
  // The limit counts bytes. "a\nb" becomes "a?b"; the unsigned cast keeps bytes from 0x80 up, as
  // in UTF-8 text, from looking negative and being masked.
  for (const char* p = text; p && *p && out.size() < limit; ++p)
    out += (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) ? '?' : *p;
  return out;
}
