/*
 * Reduces the argument list to one MqAction and fills MqOptions, without printing or touching the
 * file system. The scan runs left to right and stops at the first wrong argument, so an error wins
 * even over a --help before it.
 */
#include "mq/shell/command_line.h"

#include <cstring>

MqAction parseMqOptions(int argc, const char* const* argv, MqOptions* options) {
  MqAction action = MqAction::kRun;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      action = MqAction::kHelp;
    } else if (std::strcmp(a, "--version") == 0 || std::strcmp(a, "-V") == 0) {
      // Help wins in either order: "--version --help" ends as kHelp by the plain assignment above,
      // and "--help --version" stays kHelp by this test.
      if (action == MqAction::kRun) action = MqAction::kVersion;
    } else if (std::strcmp(a, "--foreground") == 0) {
      // mq always stays in the foreground; the option is there for service files.
    } else if (std::strcmp(a, "--home") == 0) {
      // The word after --home is taken as the folder whatever it looks like, even when it starts
      // with dashes.
      if (i + 1 >= argc || !argv[i + 1][0]) {
        options->error = "option --home needs a folder";
        return MqAction::kError;
      }
      // The increment uses up the folder, so the loop does not read it as an option. A later
      // --home replaces an earlier one.
      options->home = argv[++i];
    } else if (std::strncmp(a, "--home=", 7) == 0 && a[7]) {
      // 7 is the length of "--home="; with nothing after it the argument falls through to the
      // unknown-option error.
      options->home = a + 7;
    } else {
      options->error = std::string("unknown option '") + a + "'";
      return MqAction::kError;
    }
  }
  return action;
}

const char* mqUsage() {
  return "Usage: mq [--home DIR] [--foreground]\n"
         "       mq --help | --version\n"
         "\n"
         "Serves web-mail mailboxes to POP3 mail clients on this machine, with settings\n"
         "pages at http://127.0.0.1:7001/ (or the next free port).\n"
         "\n"
         "  --home DIR     keep settings, definitions, logs and reports in DIR\n"
         "                 (also BRISOMEL_HOME); otherwise installed copies use\n"
         "                 $XDG_CONFIG_HOME/brisomel and $XDG_STATE_HOME/brisomel\n"
         "  --foreground   stay in the foreground (always so; for service files)\n"
         "  --help         print this text and exit\n"
         "  --version      print the version and exit\n"
         "\n"
         "Signals: TERM, QUIT or HUP end mq; USR1 disconnects every POP3 client.\n"
         "Exit status: 0 after a normal end, 1 when mq could not start or already runs,\n"
         "2 for a wrong command line.\n";
}
