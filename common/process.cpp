/*
 * Runs child programs with an optional time limit; both runProcess forms reduce the fuller result
 * of runProcessFor to a bool and an exit code.
 */
#include "common/process.h"

#include <signal.h>
#include <time.h>

#include "platform/process_runner.h"

bool runProcess(const std::vector<std::string>& argv, int* exitCode, int timeoutMs) {
  return runProcess(argv, {}, exitCode, timeoutMs);
}

bool runProcess(const std::vector<std::string>& argv, const platform::EnvironmentList& extra,
                int* exitCode, int timeoutMs) {
  ProcessRun run = runProcessFor(argv, extra, timeoutMs);
  *exitCode = run.exitCode;
  return run.started && !run.timedOut;
}

ProcessRun runProcessFor(const std::vector<std::string>& argv,
                         const platform::EnvironmentList& extra, int timeoutMs) {
  ProcessRun run;
  pid_t pid = platform::spawnChild(argv, extra);
  if (pid < 0) return run;
  run.started = true;
  if (platform::waitChild(pid, &run.exitCode, timeoutMs)) return run;
  run.timedOut = true;
  kill(pid, SIGKILL);
  // The second wait collects the killed child, so no zombie stays behind, and fills in its exit
  // code.
  platform::waitChild(pid, &run.exitCode, kWaitForever);
  return run;
}

void sleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  // An interrupted nanosleep stores the time left in ts, so the loop sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {}
}
