// The rule for POP3 user names ("account@domain"). A user name names files (the
// session log, feedback reports), so one that a client makes up must not be able to
// reach outside their folders or put control bytes into file names.
#pragma once
#include <cstddef>

constexpr size_t kMaxUserNameBytes = 127;   // a longer user name is refused

// 1 to kMaxUserNameBytes bytes of printable ASCII (0x21 to 0x7E): no blank, no control
// byte, no byte above 0x7E (the agent could not type it into a form anyway), and no
// path separator ('/' or '\').
bool validUserName(const char* name);
