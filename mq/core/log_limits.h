// Fixed sizes of the logs.
#pragma once
#include <cstddef>

constexpr size_t kGeneralLogLineBytes = 512;   // one formatted line of log/mq.txt
constexpr size_t kLoggedUserBytes = 127;       // a user name in a log line
constexpr size_t kSiteMessageUnits = 200;      // the site's own text after a refused login
constexpr int kKeptSessionLogs = 5;            // previous session logs kept per user
