// The child-process layer under runProcess: posix_spawn with an argument vector and
// waitpid, with a registry of running children so that shutdown can signal exactly
// them (never the whole process group, which a test harness may share).
#pragma once
#include <sys/types.h>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Variables added to a child's environment (a name replaces the parent's variable of
// that name). This is how secrets reach a child: never through its argument vector,
// which every local user can read.
using EnvironmentList = std::vector<std::pair<std::string, std::string>>;

// Starts argv[0] (a path; no PATH search when it contains '/') with the same
// environment plus extra, and the same current directory; descriptors other than 0-2
// are not inherited, and kParentPidEnv (parent_watch.h) names this process. Returns
// the pid, or -1 when it cannot be started.
pid_t spawnChild(const std::vector<std::string>& argv, const EnvironmentList& extra = {});
// The same with the child's standard input and output on pipes: *toChild is written by
// the caller, *fromChild read; both close on exec. -1 (no descriptors) on failure.
pid_t spawnPipedChild(const std::vector<std::string>& argv, const EnvironmentList& extra,
                      int* toChild, int* fromChild);
// Waits for the child; timeoutMs < 0 waits without limit. True and the exit code
// (128 + signal for a signal death) when it ended; false on time-out (child still runs).
bool waitChild(pid_t pid, int* exitCode, int timeoutMs);
// Delivers sig to every child started by spawnChild that has not been reaped.
void signalRunningChildren(int sig);
int runningChildCount();

}  // namespace platform
