/*
 * Starts children with posix_spawn, and keeps their pids in a mutex-guarded list until they are
 * reaped. Both public spawn functions go through spawnWith, which builds the environment,
 * descriptors and signal state. waitChild takes a pid off the list, so each child started must
 * eventually be waited for. signalRunningChildren reaches exactly the pids still listed.
 */
#include "platform/process_runner.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/parent_watch.h"

extern char** environ;

namespace platform {
namespace {

std::mutex gChildrenMutex;
std::vector<pid_t> gChildren;

void addChild(pid_t pid) {
  std::lock_guard<std::mutex> g(gChildrenMutex);
  gChildren.push_back(pid);
}

void removeChild(pid_t pid) {
  std::lock_guard<std::mutex> g(gChildrenMutex);
  gChildren.erase(std::remove(gChildren.begin(), gChildren.end(), pid), gChildren.end());
}

// Exit status 3 stays 3; death by SIGTERM (15) becomes 143.
int decodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

// The '=' test keeps an extra named PATH from also removing PATHEXT. Indexing entry is in bounds
// because the whole name has matched by then.
bool replacedBy(const char* entry, const EnvironmentList& extra) {
  for (const auto& kv : extra)
    if (std::strncmp(entry, kv.first.c_str(), kv.first.size()) == 0 && entry[kv.first.size()] == '=')
      return true;
  return false;
}

// Monotonic, so setting the system clock cannot stretch or cut a time-out.
long long nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// stdinFd and stdoutFd (>= 0) become the child's descriptors 0 and 1.
pid_t spawnWith(const std::vector<std::string>& argv, const EnvironmentList& extra,
                int stdinFd, int stdoutFd) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> added;
  // All strings are built before any pointer to them is taken below; growing this vector later
  // would leave env with dangling pointers.
  for (const auto& [name, value] : extra) added.push_back(name + "=" + value);
  // The child checks this against its parent at start (parent_watch.h).
  std::string parent = std::string(kParentPidEnv) + "=" + std::to_string(getpid());
  std::vector<char*> env;
  // An inherited parent pid is dropped as well: a child that spawns its own children must not pass
  // on the pid of its own parent.
  for (char** e = environ; e && *e; ++e)
    if (!replacedBy(*e, extra) && std::strncmp(*e, parent.c_str(), std::strlen(kParentPidEnv) + 1) != 0)
      env.push_back(*e);
  env.push_back(parent.data());
  for (std::string& a : added) env.push_back(a.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
  // Must follow the dup2 actions, which run in the order added; otherwise the pipe ends would be
  // closed before they were copied to 0 and 1.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default signal dispositions and an empty mask, whatever the
  // parent ignores (mq ignores SIGINT; pgf must still get it).
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  // posix_spawn returns the error number itself rather than setting errno.
  int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  for (std::string& a : added) explicit_bzero(a.data(), a.size());  // may hold secrets
  if (rc != 0) return -1;
  addChild(pid);
  return pid;
}


}  // namespace

pid_t spawnChild(const std::vector<std::string>& argv, const EnvironmentList& extra) {
  return spawnWith(argv, extra, -1, -1);
}

pid_t spawnPipedChild(const std::vector<std::string>& argv, const EnvironmentList& extra,
                      int* toChild, int* fromChild) {
  int in[2], out[2];
  // Close-on-exec keeps these ends out of programs started elsewhere in the process, where a stray
  // copy of the write end would hide end of input from the child.
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return -1;
  }
  pid_t pid = spawnWith(argv, extra, in[0], out[1]);
  // The child has its own copies. If the parent kept out[1], reading fromChild would never reach
  // end of file after the child exits.
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return -1;
  }
  *toChild = in[1];
  *fromChild = out[0];
  return pid;
}


// A timeoutMs of 0 polls once, since waitpid runs before the deadline test. After false the pid is
// still listed and must be waited for again. If waitpid itself fails, for example because the
// child was already reaped, the child counts as ended with code 1.
bool waitChild(pid_t pid, int* exitCode, int timeoutMs) {
  int status = 0;
  if (timeoutMs < 0) {
    pid_t r;
    do { r = waitpid(pid, &status, 0); } while (r < 0 && errno == EINTR);
    removeChild(pid);
    if (r != pid) { *exitCode = 1; return true; }
    *exitCode = decodeStatus(status);
    return true;
  }
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) { removeChild(pid); *exitCode = decodeStatus(status); return true; }
    if (r < 0 && errno != EINTR) { removeChild(pid); *exitCode = 1; return true; }
    if (nowMs() >= deadline) return false;
    usleep(5000);
  }
}

// Takes a mutex, so call it from normal code, not from a signal handler.
void signalRunningChildren(int sig) {
  std::lock_guard<std::mutex> g(gChildrenMutex);
  for (pid_t pid : gChildren) kill(pid, sig);
}

// Includes children that have exited but not yet been waited for.
int runningChildCount() {
  std::lock_guard<std::mutex> g(gChildrenMutex);
  return int(gChildren.size());
}

}  // namespace platform
