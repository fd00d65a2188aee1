// runProcess: starts a program from an argument vector (never through a shell, so no
// value can become a second option), waits for it and returns its exit code.
#pragma once
#include <string>
#include <vector>

#include "platform/process_runner.h"

constexpr int kWaitForever = -1;

// True when the program ran and ended; *exitCode gets its code (a signal death gives
// 128 + signal). False when it could not be started (*exitCode = 0), or when timeoutMs
// (>= 0) ran out: the child is then killed.
bool runProcess(const std::vector<std::string>& argv, int* exitCode,
                int timeoutMs = kWaitForever);
// The same with variables added to the child's environment (see spawnChild).
bool runProcess(const std::vector<std::string>& argv, const platform::EnvironmentList& extra,
                int* exitCode, int timeoutMs = kWaitForever);

// How a bounded run ended: started false when the program could not be started;
// timedOut when it was killed at the end of its time (exitCode is then its signal death).
struct ProcessRun {
  bool started = false;
  bool timedOut = false;
  int exitCode = 0;
};
ProcessRun runProcessFor(const std::vector<std::string>& argv,
                         const platform::EnvironmentList& extra, int timeoutMs);
void sleepMs(int ms);
