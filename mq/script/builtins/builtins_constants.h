// Fixed sizes of the built-in objects, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t kMaxDateText = 128;          // longest text Date.parse reads
constexpr int kMaxDateTokens = 32;            // words and numbers one date text holds
constexpr double kMsPerSecond = 1000.0;
constexpr double kMsPerMinute = 60000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr double kMsPerDay = 86400000.0;
constexpr double kMaxTimeValue = 8.64e15;     // 100 million days either side of 1970
constexpr int kYearBase = 1900;               // getYear counts from it; 0-99 name 1900-1999
constexpr int kTwoDigitPivot = 50;            // a parsed two-digit year below it is 20xx
constexpr size_t kMaxClassKinds = 512;        // class kinds whose constructor is remembered
constexpr size_t kRegExpCacheSlots = 64;      // compiled expressions kept per thread
constexpr uint32_t kNativeKeySalt = 0x5A17C0DEu;  // native values are kept under name hash ^ this
constexpr int kMaxFixedDigits = 20;           // toFixed and toExponential take 0..20 digits
constexpr int kMinPrecision = 1;              // toPrecision takes 1..21 digits
constexpr int kMaxPrecision = 21;
constexpr double kFixedLimit = 1e21;          // toFixed of a larger magnitude is toString's
constexpr int kExactDecimalDigits = 1100;     // a double's exact decimal expansion fits
constexpr int kMaxJsonDepth = 256;            // nesting JSON.parse and JSON.stringify follow
constexpr size_t kMaxJsonGap = 10;            // units of stringify's indent
