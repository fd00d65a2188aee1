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
void sleepMs(int ms);
