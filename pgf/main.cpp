// pgf: fetches one page for mq and writes the answer into a FetchResult file.
// Exit code 0 only when the final answer had status 200.
#include <curl/curl.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/scratch.h"
#include "pgf/fetch_driver.h"
#include "pgf/net_client.h"
#include "pgf/pgf_constants.h"
#include "platform/signals.h"

namespace {

// The console handlers only set flags; transfers poll them through this check.
bool consoleAbort() {
  return platform::gBreakRequested || platform::gInterruptRequested;
}

// Tells the caller why the run failed, into the file it named (never a new file).
void writeReason(int status) {
  const char* path = std::getenv(pgf::kReasonFileEnv);
  if (!path || !*path) return;
  std::string reason = pgf::netLastFailure();
  if (consoleAbort()) reason = "aborted";
  else if (reason.empty() && status > 0) reason = "HTTP status " + std::to_string(status);
  else if (reason.empty()) reason = "no answer";
  if (reason.size() > pgf::kMaxReasonBytes) reason.resize(pgf::kMaxReasonBytes);
  for (char& c : reason) if (c == '\r' || c == '\n') c = ' ';
  int fd = open(path, O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t n = write(fd, reason.data(), reason.size());
  (void)n;   // best effort: the caller falls back to its own text
  close(fd);
}

int run(int argc, char** argv) {
  pgf::FetchRequest request;
  std::string message;
  if (!pgf::parseCommandLine(argc, argv, &request, &message)) {
    std::fputs(message.c_str(), stderr);
    return 1;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  int status;
  {
    pgf::HttpInet client(request.client);
    if (!request.cookiePath.empty()) client.jar().load(request.cookiePath.c_str());
    status = pgf::fetchLoop(&client, &request);
    if (status == 200 && !request.cookiePath.empty())
      client.jar().save(request.cookiePath.c_str());
  }
  curl_global_cleanup();
  bool ok = status == 200 && !consoleAbort();
  if (!ok) writeReason(status);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ScratchScope scratch("PGF");
  platform::installConsoleHandlers(false);
  pgf::netSetAbortCheck(consoleAbort);
  int code = run(argc, argv);
  std::fflush(stdout);
  return code;
}
