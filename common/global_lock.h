// GlobalLock: the one process-wide lock, re-entrant per thread. It guards scratch-name
// allocation, the settings store and mq.ini, the access rules, settings form actions
// and the file registry. (The POP3 connection table has a mutex of its own.)
#pragma once

namespace GlobalLock {
void enter();
void leave();
}

// Scoped holder.
struct GlobalLockGuard {
  GlobalLockGuard() { GlobalLock::enter(); }
  ~GlobalLockGuard() { GlobalLock::leave(); }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
};
