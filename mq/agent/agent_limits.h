// Fixed sizes and names of the session flow, in one place (the login's sizes are in
// mq/web/web_limits.h).
#pragma once
#include <cstddef>

constexpr size_t kLogPathBytes = 160;       // longer log paths are refused
// Room for as many list pages as the highest MAX_LIST_PAGES honoured (list_limits.h).
constexpr int kMaxListPages = 100;

// Feedback reports.
constexpr unsigned kMaxReportNumber = 0xFFFFFF;    // six hex digits
constexpr int kReportPackerTimeoutMs = 60000;
