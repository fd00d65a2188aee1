/*
 * Serves memory blocks in sizes rounded up to a granule. poolAllocate pops the calling thread's
 * list or falls back to malloc, and poolFree needs the class number it reported. Every block
 * originates in malloc, so one freed on another thread can join that thread's list.
 */
#include "mq/script/js_node_pool.h"

#include <malloc.h>

#include <cstdlib>
#include "mq/script/js_constants.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRISOMEL_NODE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRISOMEL_NODE_POOL 0
#endif
#endif
#ifndef BRISOMEL_NODE_POOL
#define BRISOMEL_NODE_POOL 1
#endif

namespace {

constexpr uint32_t kUnpooled = 0;   // class 0: plain malloc

struct FreeBlock {
  // Overlays the first bytes of a freed block, so listing it needs no extra memory.
  FreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other locals go.
struct Pool {
  FreeBlock* heads[kPoolClasses + 1];
  uint32_t counts[kPoolClasses + 1];
  bool closed;   // the thread is ending: blocks go back to malloc
};
thread_local Pool tPool;

size_t classBytes(uint32_t c) { return size_t(kPoolGranule) * c; }

void drain() {
  for (uint32_t c = 1; c <= kPoolClasses; c++) {
    while (FreeBlock* b = tPool.heads[c]) {
      tPool.heads[c] = b->next;
      std::free(b);
    }
    tPool.counts[c] = 0;
  }
}

struct PoolCloser {
  ~PoolCloser() {
    drain();
    tPool.closed = true;
  }
};
thread_local PoolCloser tCloser;

}  // namespace

void* poolAllocate(size_t bytes, uint32_t* sizeClass) {
  // Rounds up: one byte more than a granule gives class 2.
  uint32_t c = uint32_t((bytes + kPoolGranule - 1) / kPoolGranule);
  if (!BRISOMEL_NODE_POOL || c > kPoolClasses || tPool.closed) {
    *sizeClass = kUnpooled;
    return std::malloc(bytes);
  }
  *sizeClass = c;
  if (FreeBlock* b = tPool.heads[c]) {
    tPool.heads[c] = b->next;
    tPool.counts[c]--;
    return b;
  }
  (void)&tCloser;   // makes sure the lists are drained at thread end
  // Allocates the full class size, not just bytes, because a later request of the same class may
  // reuse the block.
  return std::malloc(classBytes(c));
}

void poolFree(void* block, uint32_t sizeClass) {
  if (!block) return;
  // After closing, a listed block would never be drained; the count caps what an idle list holds.
  if (sizeClass == kUnpooled || sizeClass > kPoolClasses || tPool.closed ||
      tPool.counts[sizeClass] >= kPoolBlocksPerClass) {
    std::free(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = tPool.heads[sizeClass];
  tPool.heads[sizeClass] = b;
  tPool.counts[sizeClass]++;
}

size_t poolBlockBytes(void* block, uint32_t sizeClass) {
  if (sizeClass == kUnpooled || sizeClass > kPoolClasses) return malloc_usable_size(block);
  return classBytes(sizeClass);
}
