// Where this run of mq keeps its files (see mq/core/program_paths.h).
//
// With --home DIR or BRISOMEL_HOME, everything of the user's is in DIR. An installed mq
// (the shipped data in <prefix>/lib/brisomel beside <prefix>/bin/mq) keeps settings and
// definitions in $XDG_CONFIG_HOME/brisomel (~/.config/brisomel) and logs and reports in
// $XDG_STATE_HOME/brisomel (~/.local/state/brisomel). A build-folder mq without a home
// works in its current directory, as it always did.
#pragma once
#include <string>

struct HomeEnvironment {
  std::string programFolder;  // the folder of the running executable
  std::string homeOption;     // --home, else BRISOMEL_HOME; may be empty
  std::string xdgConfig, xdgState, userHome;  // the variables, possibly empty
};

struct HomePlan {
  std::string shipped;  // "" or a folder with a final "/"
  std::string config;   // "" (stay in the current directory) or the folder to enter
  std::string state;    // "" or a folder with a final "/"
  std::string error;    // set when no plan can be made
};

// Pure: decides the folders from the environment (the shipped folder is found by
// looking for html/ beside or below the program).
HomePlan planHome(const HomeEnvironment& env);
// Fills the environment from the process: /proc/self/exe, --home, the variables.
HomeEnvironment currentHomeEnvironment(const std::string& homeOption);
// Creates the folders (mode 0700; log/, report/ and def/patch/ inside), enters the
// settings folder and hands the folders to program_paths. False with *error set when a
// folder cannot be made or entered.
bool enterHome(const HomePlan& plan, std::string* error);
