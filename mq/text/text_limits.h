// Fixed sizes of the text services, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

// Regular expressions.
constexpr int kRegexMaxRepeat = 1000;          // larger counts in "{n,m}" saturate here
constexpr size_t kRegexMaxNodes = 200000;      // parse-tree nodes after expanding copies
constexpr int kRegexMaxNesting = 250;          // groups and quantifiers nested in one another
constexpr size_t kRegexMaxSearchDepth = 1u << 21;    // backtracking entries kept at once
constexpr uint64_t kRegexMaxSearchSteps = 50000000;  // transitions tried by one search
// The run clock of a page script cannot stop a search, so one of its searches stops
// sooner (some tens of milliseconds).
constexpr uint64_t kRegexMaxScriptSteps = 10000000;
constexpr size_t kRegexMaxTextUnits = 1u << 28;      // longer texts are not searched
constexpr size_t kRegexMaxPatternUnits = 1u << 16;   // longer script patterns do not compile
constexpr int kRegexMaxGroups = 0xFFFF;              // capturing groups of a script pattern

// Character sets.
constexpr int kCharsetTableCount = 8;          // charsets with a table file
constexpr int kCacheSlots = 3;
constexpr int kMaxFallbackFailures = 11;       // failed fallback searches per conversion
constexpr size_t kMaxTableFileBytes = 4u << 20;  // a larger .ctb file is refused
constexpr size_t kStreamBufferBytes = 1u << 16;  // file reads and writes of the converters
constexpr size_t kMaxCharsetNameLength = 63;     // longer names never reach a mail header
