// Helper programs end with the program that started them: a killed mq must not leave a
// fetch running with the password in its environment.
#pragma once

namespace platform {

// The variable spawnChild sets in every child: the starting process's pid.
constexpr const char* kParentPidEnv = "BRISOMEL_PARENT_PID";

// Called first in a helper's main. Asks for SIGTERM when the parent ends, and ends the
// process at once when the parent spawnChild recorded is already gone. Without the
// variable (started by hand) only the request is made.
void endWithParent();

}  // namespace platform
