/*
 * The function-local mutex is built on first use, so early static initialisers can lock too.
 */
#include "common/global_lock.h"

#include <mutex>

namespace {
std::recursive_mutex& lockInstance() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace

namespace GlobalLock {
void enter() { lockInstance().lock(); }
void leave() { lockInstance().unlock(); }
}  // namespace GlobalLock
