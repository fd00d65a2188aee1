// Fetching one page through the fetch tool, classifying the answer and converting an
// answer's body to 16-bit text in place.
#pragma once
#include "common/scratch.h"
#include "common/wstring.h"

class AgentSession;

// GET answers come from the page cache when it holds the URL (no tool run, no log
// line). Otherwise the tool runs with referrer (may be null), the optional header and
// data scratch files, the account's cookie jar and, for the start URL's host only, the
// account's credentials. Success: *result names a registered result file of status 200.
bool fetchPage(AgentSession* session, const WChar* referrer, const char* method,
               const WChar* url, FileID headerFile, FileID dataFile, FileID* result);

// The content kind (agent_limits.h) of a result file; kContentOther when unreadable.
int contentKind(FileID result);

// Rewrites the result with its body as UTF-16LE text from the result's charset (or
// defaultCharset when it has none; null for none). An already converted file is left
// as it is. On failure the result file is deleted.
bool convertToText(AgentSession* session, const char* defaultCharset, FileID result);
