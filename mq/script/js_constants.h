// Fixed sizes and limits of the script engine, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kHandleChunkSlots = 1024;    // the handle table grows by this many slots
constexpr uint32_t kHandleMaxChunks = 4096;     // 4M live nodes at most, process-wide
constexpr int64_t kMaxThreadNodes = 1 << 20;    // live nodes one thread (session) may hold
constexpr uint32_t kSlotCacheSize = 256;      // free slots a thread keeps for itself
constexpr uint32_t kSlotCacheBatch = 128;     // slots moved to or from the table at once
constexpr uint32_t kChildIndexThreshold = 16;  // children before a list gets a lookup table
constexpr uint32_t kChildIndexMinSlots = 32;  // smallest lookup table (a power of two)
constexpr uint32_t kRegisterSlots = 16;       // registers a scope finds by direct table
constexpr uint32_t kPoolGranule = 16;          // node block sizes are multiples of this
constexpr uint32_t kPoolClasses = 12;          // pooled blocks go up to 192 bytes
constexpr uint32_t kPoolBlocksPerClass = 1024; // free blocks a thread keeps per size
constexpr size_t kNodeSlack = 8;                // zero bytes after every payload
constexpr uint32_t kMaxStringUnits = 1u << 24;  // longest string a script can build
constexpr size_t kGrowableStringBytes = 256;    // joins this long get room to grow in place

constexpr int kMaxExtraScopes = 15;
constexpr uint32_t kClockCheckInterval = 16;    // instructions between clock reads
constexpr long kDefaultRunLimitSeconds = 10;   // a run's limit unless its owner sets one
constexpr int kMaxNativeArgs = 32;             // a built-in call's arguments kept on the stack
constexpr int kMaxNativeArgsTotal = 1 << 16;   // arguments a built-in call passes at most
constexpr size_t kMaxForInKeys = 1 << 14;     // keys one for-in visits at most
// Try blocks open at once over all running activations, so that a recursion with a try
// in each call can go well past a thousand calls deep.
constexpr int kMaxHandlers = 1024;
constexpr int kMaxPrototypeHops = 64;         // prototype chain links followed at most
// Nested script calls before a call fails. Each costs about 350 bytes of native stack
// (700 under the sanitizers), so 2000 stay far below a thread's 8 MiB default.
constexpr int kMaxCallDepth = 2000;
constexpr size_t kMaxPathLength = 4096;         // longest member path walked
constexpr uint16_t kClassKindTableSize = 512;   // class kinds found by a direct table
constexpr uint32_t kFramePoolSize = 32;          // ended call frames kept for reuse
constexpr uint32_t kSpareNodeCount = 64;         // ended calls' argument nodes kept for ARG

constexpr size_t kCommandLineLimit = 2048;      // bytes of the compiler command line
constexpr int kCompilerTimeoutMs = 60000;       // a compiler run longer than this is killed
constexpr size_t kChecksumBlock = 128;

// Error codes given to JSVirtualMachine::report.
enum JSError : int {
  JSVM_ERR_INVALID_INDEX = 1,
  JSVM_ERR_INVALID_OPERAND = 2,
  JSVM_ERR_NOT_INITIALIZED = 4,
  JSVM_ERR_OUT_OF_ADDRESS = 5,
  JSVM_ERR_RUNNING_AT_GLOBAL = 7,
  JSVM_ERR_SHORT_OF_MEMORY = 8,
  JSVM_ERR_STACK_NOT_PREPARED = 9,
  JSVM_ERR_TIMEOUT = 10,
  JSVM_ERR_UNKNOWN_OPCODE = 11,
  JSVM_ERR_LINK = 12,
  JSVM_ERR_RUNTIME = 13,
  JSVM_ERR_SET_FAILED = 14,
  JSVM_ERR_MEMBER_NOT_FOUND = 15,
  JSVM_ERR_INVALID_KEY = 16,
  JSVM_ERR_CALL_DEPTH = 17,     // nested script calls went deeper than kMaxCallDepth
  JSVM_ERR_STOPPED = 18,        // the owner's stop check asked the run to end
  JSVM_INFO_COMPILE = 501,
  JSVM_ERR_COMPILE_TIMEOUT = 502,  // the compiler overran kCompilerTimeoutMs and was killed
};
