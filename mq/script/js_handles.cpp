#include "mq/script/js_handles.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <type_traits>
#include "mq/script/js_constants.h"
#include "mq/script/js_node.h"

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;

struct Slot {
  std::atomic<JSNode*> node;
  std::atomic<uint32_t> generation;   // bumped when the slot is emptied
  uint32_t nextFree;                  // global free list, under the lock
};

// Chunks are never moved or freed once made, so a slot's address is stable.
struct HandleTable {
  std::atomic<Slot*> chunks[kHandleMaxChunks] = {};
  std::atomic<uint32_t> chunkCount{0};
  std::atomic<uint32_t> live{0};
  uint32_t freeHead = kNoSlot;
  std::mutex mutex;
};

// Constant-initialised and never destroyed, so static descriptors can use it at
// any time and no access pays for a guard.
static_assert(std::is_trivially_destructible_v<HandleTable>);
constinit HandleTable gTable;

HandleTable& table() { return gTable; }

// A slot below the published count sits in a published chunk, so the count's
// acquire load alone orders the chunk pointer's store before this read.
inline __attribute__((always_inline)) Slot* slotAt(uint32_t slot) {
  uint32_t chunk = slot / kHandleChunkSlots;
  if (chunk >= gTable.chunkCount.load(std::memory_order_acquire)) return nullptr;
  return &gTable.chunks[chunk].load(std::memory_order_relaxed)[slot % kHandleChunkSlots];
}

Slot* slotOf(uint32_t handle) { return handle ? slotAt(handle - 1) : nullptr; }

// Caller holds the lock.
bool growTable(HandleTable& t) {
  uint32_t count = t.chunkCount.load(std::memory_order_relaxed);
  if (count == kHandleMaxChunks) return false;
  Slot* chunk = new (std::nothrow) Slot[kHandleChunkSlots]();
  if (!chunk) return false;
  uint32_t base = count * kHandleChunkSlots;
  for (uint32_t i = kHandleChunkSlots; i-- > 0;) {   // lowest slot ends up first
    chunk[i].nextFree = t.freeHead;
    t.freeHead = base + i;
  }
  t.chunks[count].store(chunk, std::memory_order_release);
  t.chunkCount.store(count + 1, std::memory_order_release);
  return true;
}

// Trivially destructible, so it stays usable while the thread's other locals go.
struct SlotCache {
  uint32_t slots[kSlotCacheSize];
  uint32_t count;
  int64_t liveDelta;   // nodes made minus nodes freed, not yet added to the table's count
  int64_t threadLive;  // the same, already added
  bool closed;         // the thread is ending: go to the table directly
};
thread_local SlotCache tCache;

void flushLive() {
  table().live.fetch_add(uint32_t(tCache.liveDelta), std::memory_order_relaxed);
  tCache.threadLive += tCache.liveDelta;
  tCache.liveDelta = 0;
}

void giveBack(uint32_t keep) {
  HandleTable& t = table();
  flushLive();
  std::lock_guard<std::mutex> hold(t.mutex);
  while (tCache.count > keep) {
    uint32_t slot = tCache.slots[--tCache.count];
    slotAt(slot)->nextFree = t.freeHead;
    t.freeHead = slot;
  }
}

struct CacheFlusher {
  ~CacheFlusher() {
    giveBack(0);
    tCache.closed = true;
  }
};
thread_local CacheFlusher tFlusher;

bool refill() {
  HandleTable& t = table();
  flushLive();
  std::lock_guard<std::mutex> hold(t.mutex);
  while (tCache.count < kSlotCacheBatch) {
    if (t.freeHead == kNoSlot && !growTable(t)) break;
    uint32_t slot = t.freeHead;
    t.freeHead = slotAt(slot)->nextFree;
    tCache.slots[tCache.count++] = slot;
  }
  return tCache.count > 0;
}

}  // namespace

bool handleTake(JSNode* node) {
  // One session's scripts cannot take the whole table from the others.
  if (tCache.liveDelta + tCache.threadLive >= kMaxThreadNodes) return false;
  if (tCache.count == 0) {
    if (!tCache.closed) (void)&tFlusher;   // makes sure the cache is flushed at thread end
    if (!refill()) return false;
  }
  uint32_t slot = tCache.slots[--tCache.count];
  slotAt(slot)->node.store(node, std::memory_order_release);
  node->handle = slot + 1;
  tCache.liveDelta++;
  if (tCache.closed) giveBack(0);
  return true;
}

void handleRelease(JSNode* node) {
  Slot* s = slotOf(node->handle);
  if (!s || s->node.load(std::memory_order_relaxed) != node) return;
  s->node.store(nullptr, std::memory_order_release);
  // Only the thread freeing the node writes its slot, so no read-modify-write.
  s->generation.store(s->generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  tCache.liveDelta--;
  if (tCache.count == kSlotCacheSize) giveBack(kSlotCacheSize - kSlotCacheBatch);
  tCache.slots[tCache.count++] = node->handle - 1;
  if (tCache.closed) giveBack(0);
}

void handleRenew(JSNode* node) {
  Slot* s = slotOf(node->handle);
  if (!s || s->node.load(std::memory_order_relaxed) != node) return;
  // Only the thread that owns the node writes its slot, as in handleRelease.
  s->generation.store(s->generation.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void handleSwap(JSNode* a, JSNode* b) {
  Slot* sa = slotOf(a->handle);
  Slot* sb = slotOf(b->handle);
  if (!sa || !sb || sa->node.load(std::memory_order_relaxed) != a ||
      sb->node.load(std::memory_order_relaxed) != b)
    return;
  sa->node.store(b, std::memory_order_release);
  sb->node.store(a, std::memory_order_release);
  uint32_t h = a->handle;
  a->handle = b->handle;
  b->handle = h;
}

JSNode* handleNode(uint32_t handle) {
  Slot* s = slotOf(handle);
  return s ? s->node.load(std::memory_order_acquire) : nullptr;
}

uint32_t handleGeneration(uint32_t handle) {
  Slot* s = slotOf(handle);
  return s ? s->generation.load(std::memory_order_acquire) : 0;
}

JSNode* handleNodeAt(uint32_t handle, uint32_t generation) {
  Slot* s = slotOf(handle);
  if (!s || s->generation.load(std::memory_order_acquire) != generation) return nullptr;
  JSNode* node = s->node.load(std::memory_order_acquire);
  // Emptied and reused in between: the generation has moved on.
  return s->generation.load(std::memory_order_acquire) == generation ? node : nullptr;
}

uint32_t handleSlots() { return table().chunkCount.load(std::memory_order_acquire) * kHandleChunkSlots; }

// Exact for the calling thread; other threads' counts arrive batch by batch.
uint32_t handleLive() {
  return uint32_t(table().live.load(std::memory_order_relaxed) + uint32_t(tCache.liveDelta));
}
