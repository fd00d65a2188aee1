#include "common/random.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex gRandomMutex;  // rand() keeps hidden state; sessions draw from several threads
}

uint32_t random32() {
  std::lock_guard<std::mutex> g(gRandomMutex);
  uint32_t first = uint32_t(std::rand()) & 0xFFFF;
  uint32_t second = uint32_t(std::rand()) & 0xFFFF;
  return (first << 16) | second;
}

void seedRandom(unsigned seed) {
  std::lock_guard<std::mutex> g(gRandomMutex);
  std::srand(seed);
}
