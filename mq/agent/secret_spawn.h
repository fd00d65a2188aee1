// Running a child with extra environment variables: how secrets reach the fetch tool
// without ever appearing in its argument vector (readable by every local user).
#pragma once
#include <string>
#include <utility>
#include <vector>

using EnvironmentList = std::vector<std::pair<std::string, std::string>>;

// Starts argv[0] with the parent's environment plus extra (an extra name replaces the
// parent's variable of that name), waits without a time limit and gives its exit code.
// False when it could not be started. Like runProcess, no shell and no PATH search.
bool runWithEnvironment(const std::vector<std::string>& argv, const EnvironmentList& extra,
                        int* exitCode);
