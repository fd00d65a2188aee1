// The 20-word payload of a Date: the time in seconds, the zone offset in minutes
// (local minus UTC), then the nine struct tm fields of local time and of UTC.
#pragma once
#include <cstdint>
#include <ctime>
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/js_node.h"

struct DateWords {
  int32_t w[kDateWords];
};

enum DateSide { kLocalSide = kLocalFieldsWord, kUtcSide = kUtcFieldsWord };
enum TmField { kSec, kMin, kHour, kMday, kMon, kYear, kWday, kYday, kIsdst };

// False when n is no date (its payload is too short).
bool readDate(const JSNode* n, DateWords* out);
void writeDate(JSNode* n, const DateWords& words);

struct tm sideToTm(const DateWords& d, DateSide side);
void tmToSide(const struct tm& t, DateWords* d, DateSide side);

// Local time minus UTC at t, in minutes.
int32_t zoneOffsetMinutes(time_t t);
// Time, zone and both sides for moment t; false when the C library cannot split it.
bool fillDate(DateWords* d, time_t t);
