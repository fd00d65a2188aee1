#include "common/process.h"

#include <signal.h>
#include <time.h>

#include "platform/process_runner.h"

bool runProcess(const std::vector<std::string>& argv, int* exitCode, int timeoutMs) {
  return runProcess(argv, {}, exitCode, timeoutMs);
}

bool runProcess(const std::vector<std::string>& argv, const platform::EnvironmentList& extra,
                int* exitCode, int timeoutMs) {
  *exitCode = 0;
  pid_t pid = platform::spawnChild(argv, extra);
  if (pid < 0) return false;
  if (platform::waitChild(pid, exitCode, timeoutMs)) return true;
  kill(pid, SIGKILL);
  platform::waitChild(pid, exitCode, kWaitForever);
  return false;
}

void sleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {}
}
