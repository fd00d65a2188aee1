/*
 * Serves framed requests one at a time: each is read, run as a command line through runFetch,
 * wiped, and answered with four bytes. Stop signals are checked before each read, while waiting
 * for a frame, and after each fetch.
 */
#include "pgf/worker.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include "pgf/fetch_driver.h"
#include "pgf/worker_frame.h"
#include "platform/signals.h"

namespace pgf {

namespace {

bool breakRequested() { return platform::gBreakRequested != 0; }

// A pipe may take only part of the data or be interrupted by a signal; both cases continue with
// the rest.
bool writeFull(int fd, const unsigned char* data, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

void wipe(WorkerRequest* r) {
  // Overwritten before clear(), which would free the memory with the values still in it.
  for (auto& kv : r->variables) explicit_bzero(kv.second.data(), kv.second.size());
  r->variables.clear();
}

int runOne(WorkerRequest* w) {
  std::vector<char*> argv;
  // The pointers lead into w->argv, which must stay unchanged while the command line is parsed.
  for (std::string& a : w->argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  FetchRequest request;
  std::string message;
  if (!parseCommandLine(int(w->argv.size()), argv.data(), &request, &message, &w->variables)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
  }
  request.client.silent = true;  // the console is not this process's to write on
  int code = runFetch(&request);
  explicit_bzero(request.password.data(), request.password.size());
  explicit_bzero(request.client.proxyPassword.data(), request.client.proxyPassword.size());
  return code;
}

}  // namespace

int serveRequests(int in, int out) {
  WorkerRequest request;
  for (;;) {
    if (breakRequested()) return 0;
    FrameRead read = readRequest(in, &request, breakRequested);
    if (read == FrameRead::kEnd) return 0;
    if (read == FrameRead::kBad) {
      std::fputs("Broken request frame\n", stderr);
      return 1;
    }
    // An interrupt that came while idle belongs to no request.
    platform::gInterruptRequested = 0;
    netClearAbort();
    int code = runOne(&request);
    wipe(&request);
    // The request cut short is still answered, with code 1, before the loop ends at its next turn.
    if (breakRequested()) code = 1;
    unsigned char answer[4];
    encodeAnswer(code, answer);
    if (!writeFull(out, answer, sizeof answer)) return 1;
  }
}

}  // namespace pgf
