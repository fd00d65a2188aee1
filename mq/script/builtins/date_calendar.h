// The calendar arithmetic of Date: time values are milliseconds since 1970 UTC as a
// double (NaN for an invalid date), split and composed as JavaScript defines it, and
// the local zone comes from the C library (the process's TZ).
#pragma once
#include <cstdint>

struct DateFields {
  double year, month, day, hours, minutes, seconds, ms;   // month 0-11, day 1-31
};

double dayOf(double t);                   // days since 1970
double yearFromTime(double t);
double monthFromTime(double t);           // 0-11
double dateFromTime(double t);            // 1-31
double weekDay(double t);                 // 0 is Sunday
double hourFromTime(double t);
double minFromTime(double t);
double secFromTime(double t);
double msFromTime(double t);
DateFields fieldsOf(double t);            // NaN fields for NaN

// MakeDay(year, month, date) with month overflow, MakeTime and MakeDate; NaN when a
// part is not finite.
double makeDay(double year, double month, double date);
double makeTime(double hours, double minutes, double seconds, double ms);
double makeDate(double day, double time);
double makeDateOf(const DateFields& f);
// NaN outside +-8.64e15, else the value truncated towards zero.
double timeClip(double t);

// Local time minus UTC at the UTC moment t, in milliseconds (summer time included).
double localOffsetAt(double t);
double localTime(double t);
// The UTC moment whose local time is local.
double utcOfLocal(double local);
