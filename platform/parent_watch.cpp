#include "platform/parent_watch.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace platform {

void endWithParent() {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const char* recorded = std::getenv(kParentPidEnv);
  if (!recorded || !*recorded) return;
  char* end = nullptr;
  long pid = std::strtol(recorded, &end, 10);
  // The parent died between the spawn and the request above: nobody would signal us.
  if (*end == 0 && pid > 0 && getppid() != pid) _exit(1);
}

}  // namespace platform
