#include "mq/script/builtins/date_payload.h"

#include <cstring>

bool readDate(const JSNode* n, DateWords* out) {
  if (!n || n->length < sizeof(DateWords)) return false;
  std::memcpy(out->w, n->payload(), sizeof out->w);
  return true;
}

void writeDate(JSNode* n, const DateWords& words) {
  if (n && n->length >= sizeof(DateWords)) std::memcpy(n->payload(), words.w, sizeof words.w);
}

struct tm sideToTm(const DateWords& d, DateSide side) {
  const int32_t* f = d.w + side;
  struct tm t = {};
  t.tm_sec = f[kSec];
  t.tm_min = f[kMin];
  t.tm_hour = f[kHour];
  t.tm_mday = f[kMday];
  t.tm_mon = f[kMon];
  t.tm_year = f[kYear];
  t.tm_wday = f[kWday];
  t.tm_yday = f[kYday];
  t.tm_isdst = f[kIsdst];
  return t;
}

void tmToSide(const struct tm& t, DateWords* d, DateSide side) {
  int32_t* f = d->w + side;
  f[kSec] = t.tm_sec;
  f[kMin] = t.tm_min;
  f[kHour] = t.tm_hour;
  f[kMday] = t.tm_mday;
  f[kMon] = t.tm_mon;
  f[kYear] = t.tm_year;
  f[kWday] = t.tm_wday;
  f[kYday] = t.tm_yday;
  f[kIsdst] = t.tm_isdst;
}

// The offset in force at t itself, daylight saving included.
int32_t zoneOffsetMinutes(time_t t) {
  struct tm local;
  if (!localtime_r(&t, &local)) return 0;
  return int32_t(local.tm_gmtoff / 60);
}

bool fillDate(DateWords* d, time_t t) {
  struct tm local, utc;
  if (!localtime_r(&t, &local) || !gmtime_r(&t, &utc)) return false;
  d->w[0] = int32_t(t);
  d->w[1] = int32_t(local.tm_gmtoff / 60);
  tmToSide(local, d, kLocalSide);
  tmToSide(utc, d, kUtcSide);
  return true;
}
