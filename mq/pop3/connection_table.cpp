#include "mq/pop3/connection_table.h"

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

#include "mq/pop3/pop3_limits.h"

namespace {

constexpr int kFreeSlot = -1;   // descriptor 0 is a valid socket on Linux

struct Slot {
  int socket = kFreeSlot;
  uint64_t serial = 0;          // tells a session from a later one on the same descriptor
};

std::mutex gMutex;
Slot gSlots[kMaxPop3Connections];
uint64_t gNextSerial = 1;
std::atomic<int> gCount{0};

// True while any of the given sessions is still registered.
bool anyRegistered(const uint64_t* serials, int n) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const Slot& slot : gSlots) {
    for (int i = 0; i < n; ++i) {
      if (slot.socket != kFreeSlot && slot.serial == serials[i]) return true;
    }
  }
  return false;
}

}  // namespace

namespace ConnectionTable {

bool add(int socket) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gCount >= kMaxPop3Connections) return false;
  for (Slot& slot : gSlots) {
    if (slot.socket == kFreeSlot) {
      slot.socket = socket;
      slot.serial = gNextSerial++;
      ++gCount;
      return true;
    }
  }
  return false;
}

void remove(int socket) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (Slot& slot : gSlots) {
    if (slot.socket == socket) {
      slot.socket = kFreeSlot;
      break;
    }
  }
  if (gCount > 0) --gCount;
}

void disconnectAll() {
  uint64_t serials[kMaxPop3Connections];
  int n = 0;
  {
    // Only shut down: each session closes its own descriptor, so a number that the
    // system hands out again can never be closed by mistake.
    std::lock_guard<std::mutex> lock(gMutex);
    for (const Slot& slot : gSlots) {
      if (slot.socket == kFreeSlot) continue;
      shutdown(slot.socket, SHUT_RDWR);
      serials[n++] = slot.serial;
    }
  }
  // Waits for the sessions shut down here, not for clients that arrived since.
  for (int i = 0; i < kDisconnectWaitSteps && anyRegistered(serials, n); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kDisconnectWaitStepMs));
  }
}

int count() { return gCount; }

void reset() {
  std::lock_guard<std::mutex> lock(gMutex);
  for (Slot& slot : gSlots) slot = Slot();
  gCount = 0;
}

}  // namespace ConnectionTable
