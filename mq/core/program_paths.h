// Where mq's files are, the one place that names them.
//
// mq runs with the user's settings folder as its current directory: mq.ini, filter.ini,
// alias.ini, proxy.ini and the user's def/ overrides are opened relative to it. The
// shipped data (html/, def/, charset/ and the helper programs in exe/) is read from the
// shipped folder, and what mq writes while it works (log/, report/) goes to the state
// folder. An empty folder means the current directory, as in a build-folder run and in
// the module tests.
#pragma once
#include <string>
#include "common/settings_store.h"

// The helper programs mq starts, relative to the shipped folder.
constexpr const char* kFetchToolPath = "exe/pgf";
constexpr const char* kCompilerPath = "exe/sxc";
constexpr const char* kReportPackerPath = "exe/rp";

struct ProgramFolders {
  std::string shipped;  // with a final "/", or empty
  std::string state;    // with a final "/", or empty
};

// Set once by the shell before any server starts; read without a lock afterwards.
void setProgramFolders(const ProgramFolders& folders);
const ProgramFolders& programFolders();

// relative (for example "html/setup.htm") in the shipped folder.
std::string shippedPath(const char* relative);
// relative (for example "log/") in the state folder.
std::string statePath(const char* relative);

// A definition file (for example "def/entry.ini"): the shipped one, with the user's file
// of the same name (relative to the current directory) laid over it key by key. False
// when neither could be read.
bool loadDefinitionFile(SettingsStore& store, const char* relative);
