/*
 * Holds the two folders in one static object and forms paths by plain concatenation, so a folder
 * without its final "/" would run into the file name.
 */
#include "mq/core/program_paths.h"

namespace {
ProgramFolders& folders() {
  static ProgramFolders f;
  return f;
}
}  // namespace

void setProgramFolders(const ProgramFolders& f) { folders() = f; }
const ProgramFolders& programFolders() { return folders(); }

std::string shippedPath(const char* relative) { return folders().shipped + relative; }
std::string statePath(const char* relative) { return folders().state + relative; }

bool loadDefinitionFile(SettingsStore& store, const char* relative) {
  bool shipped = store.load(shippedPath(relative).c_str());
  if (folders().shipped.empty()) return shipped;  // the same file
  // Read separately, so that a missing user file leaves the shipped values in store.
  SettingsStore user;
  if (!user.load(relative)) return shipped;
  if (!shipped) {
    store.load(relative);
    return true;
  }
  store.overlay(user);
  return true;
}
