#include "mq/script/builtins/date_calendar.h"

#include <cmath>
#include <ctime>
#include "mq/script/builtins/builtins_constants.h"

namespace {

constexpr int kDaysBeforeMonth[2][13] = {
  {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
  {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

double positiveModulo(double a, double b) {
  double m = std::fmod(a, b);
  return m < 0 ? m + b : m;
}

bool isLeap(double year) {
  return std::fmod(year, 4) == 0 && (std::fmod(year, 100) != 0 || std::fmod(year, 400) == 0);
}

double dayFromYear(double y) {
  return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
         std::floor((y - 1601) / 400);
}

double timeFromYear(double y) { return kMsPerDay * dayFromYear(y); }

double dayWithinYear(double t) { return dayOf(t) - dayFromYear(yearFromTime(t)); }

}  // namespace

double dayOf(double t) { return std::floor(t / kMsPerDay); }

double yearFromTime(double t) {
  if (std::isnan(t)) return NAN;
  double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
  while (timeFromYear(y) > t) y--;
  while (timeFromYear(y + 1) <= t) y++;
  return y;
}

double monthFromTime(double t) {
  if (std::isnan(t)) return NAN;
  double d = dayWithinYear(t);
  const int* before = kDaysBeforeMonth[isLeap(yearFromTime(t)) ? 1 : 0];
  int m = 0;
  while (m < 11 && d >= before[m + 1]) m++;
  return m;
}

double dateFromTime(double t) {
  if (std::isnan(t)) return NAN;
  const int* before = kDaysBeforeMonth[isLeap(yearFromTime(t)) ? 1 : 0];
  return dayWithinYear(t) - before[int(monthFromTime(t))] + 1;
}

double weekDay(double t) { return std::isnan(t) ? NAN : positiveModulo(dayOf(t) + 4, 7); }
double hourFromTime(double t) { return std::isnan(t) ? NAN : std::floor(positiveModulo(t / kMsPerHour, 24)); }
double minFromTime(double t) { return std::isnan(t) ? NAN : std::floor(positiveModulo(t / kMsPerMinute, 60)); }
double secFromTime(double t) { return std::isnan(t) ? NAN : std::floor(positiveModulo(t / kMsPerSecond, 60)); }
double msFromTime(double t) { return std::isnan(t) ? NAN : positiveModulo(t, kMsPerSecond); }

DateFields fieldsOf(double t) {
  return DateFields{yearFromTime(t), monthFromTime(t), dateFromTime(t), hourFromTime(t),
                    minFromTime(t),  secFromTime(t),   msFromTime(t)};
}

double makeDay(double year, double month, double date) {
  if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
  double y = std::trunc(year), m = std::trunc(month), dt = std::trunc(date);
  double ym = y + std::floor(m / 12);
  double mn = positiveModulo(m, 12);
  if (std::fabs(ym) > 1e9) return NAN;   // far beyond any time value
  double day = dayFromYear(ym) + kDaysBeforeMonth[isLeap(ym) ? 1 : 0][int(mn)];
  return day + dt - 1;
}

double makeTime(double hours, double minutes, double seconds, double ms) {
  if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(ms))
    return NAN;
  return std::trunc(hours) * kMsPerHour + std::trunc(minutes) * kMsPerMinute +
         std::trunc(seconds) * kMsPerSecond + std::trunc(ms);
}

double makeDate(double day, double time) {
  if (!std::isfinite(day) || !std::isfinite(time)) return NAN;
  return day * kMsPerDay + time;
}

double makeDateOf(const DateFields& f) {
  return makeDate(makeDay(f.year, f.month, f.day), makeTime(f.hours, f.minutes, f.seconds, f.ms));
}

double timeClip(double t) {
  if (!std::isfinite(t) || std::fabs(t) > kMaxTimeValue) return NAN;
  return std::trunc(t) + 0.0;   // + 0.0 turns -0 into +0
}

namespace {

constexpr double kFirstZoneYear = 1970;   // years the C library's zone rules are asked about
constexpr double kLastZoneYear = 2037;

// A year in the zone rules' range that starts on the same weekday and has the same
// length, for moments the C library knows no rules for.
double equivalentYear(double year) {
  bool leap = isLeap(year);
  double firstDay = weekDay(timeFromYear(year));
  for (double y = kFirstZoneYear; y <= kLastZoneYear; y++)
    if (isLeap(y) == leap && weekDay(timeFromYear(y)) == firstDay) return y;
  return kFirstZoneYear;
}

double systemOffsetAt(double t) {
  double year = yearFromTime(t);
  if (year < kFirstZoneYear || year > kLastZoneYear) t = t - timeFromYear(year) + timeFromYear(equivalentYear(year));
  time_t moment = time_t(std::floor(t / kMsPerSecond));
  struct tm local;
  if (!localtime_r(&moment, &local)) return 0;
  return double(local.tm_gmtoff) * kMsPerSecond;
}

// The zone's offset without summer time in the year of t: the smaller of January's
// and July's, so that it holds on either hemisphere.
double standardOffsetAt(double t) {
  double year = yearFromTime(t);
  double january = systemOffsetAt(timeFromYear(year));
  double july = systemOffsetAt(makeDate(makeDay(year, 6, 1), 0));
  return january < july ? january : july;
}

}  // namespace

double localOffsetAt(double t) { return std::isfinite(t) ? systemOffsetAt(t) : 0; }

double localTime(double t) { return std::isnan(t) ? NAN : t + localOffsetAt(t); }

// UTC(t) = t - LocalTZA - DST(t - LocalTZA): a wall time skipped by the change to
// summer time reads as standard time, a repeated one as the later, standard time.
double utcOfLocal(double local) {
  if (!std::isfinite(local)) return NAN;
  double standard = standardOffsetAt(local);
  double summer = localOffsetAt(local - standard) - standard;
  return local - standard - summer;
}
