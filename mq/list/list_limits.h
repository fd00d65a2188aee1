// Fixed sizes of the message-list reader.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kListRecordBytes = 28;     // seven little-endian 32-bit words
constexpr size_t kMaxRowTextUnits = 1023;   // longer row texts are cut before hashing
constexpr size_t kMaxLinkTargetUnits = 4096;  // longer link targets are cut before hashing
constexpr size_t kMaxOccurrenceUnits = 16;  // "#" and the decimal occurrence number
constexpr int kDefaultListPages = 10;       // MAX_LIST_PAGES when the setting is absent
constexpr int kMaxListPagesLimit = 100;     // the largest MAX_LIST_PAGES honoured
