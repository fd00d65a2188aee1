// Fixed sizes of the document tree and the parser.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kPoolGrowth = 2048;        // text pool capacity steps, in characters
constexpr size_t kNodeGrowth = 256;         // node array growth, in records
constexpr size_t kAttributeGrowth = 256;    // attribute array growth, in records
constexpr int kMaxDecimalReference = 9;     // characters read after "&#"
constexpr int kMaxHexReference = 7;         // characters read after "&#x"
// Written text that writes text is parsed again, recursively; a page must not be able
// to recurse without end.
constexpr int kMaxWriteNesting = 16;
// Parent windows followed by window.top before the walk gives up (a cycle).
constexpr int kMaxWindowDepth = 64;
// Code bytes from the current position shown when a script reports an unset name.
constexpr uint32_t kCodeDumpBytes = 16;
