// Fixed sizes and names of a session's browser side, in one place.
#pragma once
#include <cstddef>

#include "pgf/pgf_constants.h"

constexpr size_t kUserNameUnits = 128;      // user name buffer; 128 bytes or more is refused
constexpr size_t kPasswordUnits = 64;       // password buffer; 64 bytes or more is refused

constexpr size_t kMaxFetchUrlUnits = 1024;  // a URL this long or longer is never fetched
constexpr size_t kMaxUserAgentUnits = 255; // USER_AGENT values longer than this are refused
constexpr size_t kMaxLoggedMethod = 15;     // longer methods are fetched but not logged
constexpr size_t kMaxLoggedReason = 300;   // bytes of the fetch tool's failure reason logged
constexpr size_t kContentTypeScan = 128;    // bytes of the content type that are classified
constexpr int kMaxNavigationSteps = 64;     // requests one runNavigation carries out at most
constexpr int kDefaultFetchSeconds = pgf::kDefaultDeadlineSeconds;  // FETCH_TIMEOUT unset
constexpr int kWorkerExitMs = 2000;         // a fetch worker asked to end is killed after this
constexpr int kChildWaitMarginSeconds = 10; // past a fetch's deadline until the tool is killed

// The environment variables through which the fetch tool gets the secrets (its
// "env:NAME" values).
constexpr const char* kPasswordEnv = "BRISOMEL_FETCH_PASSWORD";
constexpr const char* kUrlEnv = "BRISOMEL_FETCH_URL";  // a URL that carries a password
constexpr const char* kProxyPasswordEnv = "BRISOMEL_FETCH_PROXY_PASSWORD";
constexpr const char* kMaskedSecret = "***";

// Content kinds of a fetched answer.
enum ContentKind : int {
  kContentOther = 0, kContentHtml = 1, kContentJpeg = 2, kContentGif = 3, kContentPng = 4,
  kContentScript = 5
};
