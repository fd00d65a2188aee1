// log/mq.txt: what happens outside any session log (a login refused before its session
// log exists, start-up notes). UTF-8 lines "YYYY-MM-DD hh:mm:ss - LVL - text"; in debug
// mode each line is printed on the console too.
#pragma once
#include <string>
#include "mq/core/session_log.h"

// Appends one line (created 0600); a file that cannot be opened drops the line.
void generalLog(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Text from outside (a POP3 user name) as it may stand in a log line: control bytes
// become '?', and it is cut at limit bytes.
std::string loggableText(const char* text, size_t limit);
