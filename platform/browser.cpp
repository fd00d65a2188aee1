#include "platform/browser.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/process_runner.h"

namespace platform {

void openInBrowser(const char* url) {
  std::printf("Open %s in your browser\n", url);
  std::fflush(stdout);
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (w && *w)) {
    pid_t pid = spawnChild({"/usr/bin/xdg-open", url});
    if (pid > 0) {
      // Reaped on a thread of its own so that no zombie stays behind.
      std::thread([pid] { int code; waitChild(pid, &code, -1); }).detach();
    }
  }
}

}  // namespace platform
