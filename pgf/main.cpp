// pgf: fetches one page for mq and writes the answer into a FetchResult file.
// Exit code 0 only when the final answer had status 200.
#include <curl/curl.h>

#include <cstdio>

#include "common/scratch.h"
#include "pgf/fetch_driver.h"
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
  int status;
  {
    pgf::HttpInet client(request.client);
    if (!request.cookiePath.empty()) client.jar().load(request.cookiePath.c_str());
    status = pgf::fetchLoop(&client, &request);
    if (status == 200 && !request.cookiePath.empty())
      client.jar().save(request.cookiePath.c_str());
  }
  curl_global_cleanup();
  return status == 200 && !consoleAbort() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::endWithParent();
  ScratchScope scratch("PGF");
  platform::installConsoleHandlers(false);
  pgf::netSetAbortCheck(consoleAbort);
  int code = run(argc, argv);
  std::fflush(stdout);
  return code;
}
