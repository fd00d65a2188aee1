// Fetching one page through the fetch tool, classifying the answer and converting an
// answer's body to 16-bit text in place.
#pragma once
#include <string>
#include <vector>

#include "common/scratch.h"
#include "common/settings_store.h"
#include "common/wstring.h"

class Browser;

// One request to the fetch tool.
struct PageRequest {
  const char* method = "GET";
  const WChar* url = nullptr;
  const WChar* referrer = nullptr;       // null: none
  FileID header = kNoFile;               // extra request headers, optional
  FileID data = kNoFile;                 // the body, optional
  // The names of the password fields of a GET form being sent: masked in the log line,
  // and a URL carrying one goes to the tool through its environment. Null: none.
  const std::vector<std::u16string>* secretFields = nullptr;
};

// GET answers come from the page cache when it holds the URL for this account (no tool
// run, no log line); the start URL is always fetched. Otherwise the tool runs with the
// request, the account's cookie jar and, for the start URL's host only, the account's
// credentials, only to the start URL's origin. The tool has the browser's fetch deadline
// and is ended when it overruns it. Success: *result names a registered result file of
// status 200.
bool fetchPage(Browser& browser, const PageRequest& request, FileID* result);

// FETCH_TIMEOUT: seconds one page fetch may take, redirects included; bounded to the
// fetch tool's range.
int fetchTimeoutSetting(const SettingsStore& settings);

// The content kind (web_limits.h) of a result file; kContentOther when unreadable.
int contentKind(FileID result);

// Rewrites the result with its body as UTF-16LE text from the result's charset (or
// defaultCharset when it has none; null for none). An already converted file is left
// as it is. On failure the result file is deleted.
bool convertToText(Browser& browser, const char* defaultCharset, FileID result);
