// mq's command line: --help, --version, --home DIR (or --home=DIR) and --foreground
// (the default; mq never detaches). Anything else is an error.
#pragma once
#include <string>

enum class MqAction { kRun, kHelp, kVersion, kError };

struct MqOptions {
  std::string home;   // empty: BRISOMEL_HOME, else the usual folders
  std::string error;  // for kError: what was wrong, one line
};

MqAction parseMqOptions(int argc, const char* const* argv, MqOptions* options);

// The usage text printed by --help.
const char* mqUsage();

// Exit codes: a usage error, and a start that failed or found mq already running.
constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;
