// pgf: fetches one page for mq and writes the answer into a FetchResult file.
// Exit code 0 only when the final answer had status 200. "pgf --worker" serves many
// such requests on its standard input instead (worker.h).
#include <curl/curl.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/scratch.h"
#include "pgf/fetch_driver.h"
#include "pgf/worker.h"
#include "pgf/worker_frame.h"
#include "platform/parent_watch.h"
#include "platform/signals.h"

namespace {

// The console handlers only set flags; transfers poll them through this check.
bool consoleAbort() {
  return platform::gBreakRequested || platform::gInterruptRequested;
}

int run(int argc, char** argv) {
  pgf::FetchRequest request;
  std::string message;
  if (!pgf::parseCommandLine(argc, argv, &request, &message)) {
    std::fputs(message.c_str(), stderr);
    return 1;
  }
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  int code = pgf::runFetch(&request);
  pgf::netReleaseConnections();
  curl_global_cleanup();
  return code;
}

// Answers go to a private copy of stdout; stray console output goes to stderr.
int serve() {
  int out = dup(STDOUT_FILENO);
  if (out < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 1;
  int code = pgf::serveRequests(STDIN_FILENO, out);
  pgf::netReleaseConnections();
  curl_global_cleanup();
  close(out);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  platform::endWithParent();
  ScratchScope scratch("PGF");
  platform::installConsoleHandlers(false);
  pgf::netSetAbortCheck(consoleAbort);
  bool worker = argc == 2 && std::strcmp(argv[1], pgf::kWorkerOption) == 0;
  int code = worker ? serve() : run(argc, argv);
  std::fflush(stdout);
  return code;
}
