// Fixed sizes of the built-in objects, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxDateText = 47;           // longest text Date.parse reads
constexpr size_t kDateFormatRoom = 96;        // one formatted date with its zone suffix
constexpr int kMonthNameScan = 9;             // "%9s": widest month name parse reads
constexpr int kDateWords = 20;                // time, zone, local tm, UTC tm
constexpr int kTmFields = 9;
constexpr int kLocalFieldsWord = 2;
constexpr int kUtcFieldsWord = 11;
constexpr int kMaxZoneMinutes = 1440;         // a zone suffix is written below a day
constexpr int kMonthPivot = 70;               // a/b/c with a <= 70 is month/day/year
constexpr int kYearBase = 1900;
constexpr size_t kRegExpCacheSlots = 64;      // compiled expressions kept per thread
