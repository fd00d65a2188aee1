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

constexpr const char* kUsage =
    "Usage: pgf --url=URL --out=RESULT [--method=GET|POST|HEAD] [--data=BODY-FILE]\n"
    "           [--header=HEADER-FILE] [--cookie=JAR] [--referrer=URL] [--user=NAME]\n"
    "           [--password=env:VAR] [--proxy-address=HOST --proxy-port=PORT]\n"
    "           [--proxy-user=NAME --proxy-password=env:VAR] [--no-silent]\n"
    "Fetches one page for mq and writes status, headers and body into RESULT.\n"
    "Secrets are passed as env:VAR, the name of an environment variable holding them.\n"
    "Exit status 0 when the final answer had status 200, 1 otherwise.\n";

bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) return true;
  return false;
}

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
  if (wantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  platform::endWithParent();
  ScratchScope scratch("PGF");
  platform::installConsoleHandlers(false);
  pgf::netSetAbortCheck(consoleAbort);
  bool worker = argc == 2 && std::strcmp(argv[1], pgf::kWorkerOption) == 0;
  int code = worker ? serve() : run(argc, argv);
  std::fflush(stdout);
  return code;
}
