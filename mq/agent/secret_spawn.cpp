/*
 * Starts a child through posix_spawn with the parent's environment merged with extra variables,
 * then hands its pid to platform::waitChild for the exit code. Without extra variables the whole
 * job goes to runProcess. The strings built for the added variables are overwritten between the
 * spawn and the wait.
 */
#include "mq/agent/secret_spawn.h"

#include <signal.h>
#include <spawn.h>
#include <string.h>

#include "common/process.h"
#include "platform/process_runner.h"

extern char** environ;

namespace {

bool named(const char* entry, const std::string& name) {
  // The '=' test keeps a name such as HOME from matching "HOMEDIR=x"; the index is in range
  // because strncmp has just matched that many characters.
  return strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

// Overwrites the secret copies before their memory is released.
void wipe(std::vector<std::string>* texts) {
  for (std::string& s : *texts) explicit_bzero(s.data(), s.size());
}

}  // namespace

bool runWithEnvironment(const std::vector<std::string>& argv, const EnvironmentList& extra,
                        int* exitCode) {
  *exitCode = 0;
  if (extra.empty()) return runProcess(argv, exitCode);
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<std::string> added;
  for (const auto& [name, value] : extra) added.push_back(name + "=" + value);
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const auto& kv : extra) replaced = replaced || named(*e, kv.first);
    if (!replaced) env.push_back(*e);
  }
  // Pointers are taken only after the list of strings is complete: another push_back on it could
  // move them and leave env dangling.
  for (std::string& s : added) env.push_back(s.data());
  env.push_back(nullptr);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only descriptors 0, 1 and 2.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Default dispositions and an empty mask, whatever the parent ignores.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The child has its own copy of the environment by now, so the parent's copy need not outlive a
  // long wait.
  wipe(&added);
  if (rc != 0) return false;
  return platform::waitChild(pid, exitCode, kWaitForever);
}
