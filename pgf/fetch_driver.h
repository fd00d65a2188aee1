// The fetch tool's run: command line, the redirect and authentication loop, and the
// building of one request through HttpBase.
#pragma once
#include <string>

#include "pgf/http_inet.h"
#include "pgf/pgf_constants.h"
#include "platform/process_runner.h"

namespace pgf {

// The settings of the one request of this process.
struct FetchRequest {
  std::string method = "GET";
  std::string url, referrer;
  std::string user, password;
  HttpInetConfig client;          // proxy settings and the silent flag
  std::string resultPath, cookiePath, headerPath, bodyPath;
  std::string reasonPath;         // an existing file that a failed run writes its reason into
  bool needAuth = false;
  int deadlineSeconds = kDefaultDeadlineSeconds;  // for the whole fetch loop
};

// Fills request from argv. False with a message to print when the run must end.
// A password value, or a URL that carries one, of the form "env:NAME" is read from
// environment variable NAME, or from variables when they are given (worker mode).
bool parseCommandLine(int argc, char** argv, FetchRequest* request, std::string* message,
                      const platform::EnvironmentList* variables = nullptr);

// How an answer status is followed: 301, 302 and 303 become a GET without header file or
// body (303 is what sites answer a form POST with); 307 and 308 repeat the request as it
// was, method, header file and body included.
enum class RedirectKind { kNone, kAsGet, kSameRequest };
RedirectKind redirectKind(int status);

// Points the request at next for a redirect of the given kind; the referrer is dropped.
void applyRedirect(RedirectKind kind, const std::string& next, FetchRequest* request);

// Runs the passes within the request's deadline (a pass cut short by it fails, and its
// result file is deleted); the status of the last answer, 0 when none was received.
int fetchLoop(HttpInet* client, FetchRequest* request);

// The whole fetch of one request, cookie jar included: the tool's exit code (0 only for
// a final status 200 without abort).
int runFetch(FetchRequest* request);

// One pass: builds and sends the request into the result file. On failure the result
// file is deleted.
bool sendPass(HttpInet* client, FetchRequest* request);

}  // namespace pgf
