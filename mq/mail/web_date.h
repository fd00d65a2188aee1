// Dates as web-mail pages show them, read into a broken-down time and a zone offset,
// and written back as an RFC 822 "Date" header line.
#pragma once
#include <climits>
#include <cstddef>
#include <ctime>
#include <string>
#include "common/wstring.h"

// Minutes east of UTC of the local machine, read once per process at a fixed instant
// (so daylight saving time is not taken into account).
int localZoneOffset();
// The same, computed afresh (for tests that change TZ).
int computeLocalZoneOffset();

// The zone value of a date whose offset from UTC is not known: written as "-0000"
// ("local time unknown"), never to be added to a time.
constexpr int kUnknownZone = INT_MIN;

// The zone of a date whose page gives none: the local offset, or kUnknownZone when that
// is 0, since a machine on UTC (or with no zone configured) says nothing of the page's.
int zoneWithoutPageZone(int localOffset);

// The month number (1..12) of an English month word in any case, 0 for any other word.
int monthFromWord(const char* word);

// The text with Japanese numerals and the year, month and day characters turned into
// ASCII ("yr", "mn", "dy"; the AM and PM words as " AM " and " PM "); other ASCII
// stays, everything else is dropped. Twenty and thirty written as numeral + ten read as
// tens.
std::string japaneseDateToAscii(const WChar* text, size_t length);

// Reads a date such as "2004/12/20 10:30 +0900", "12/20/04", "20 Dec 10:30",
// "Mon, 20 Dec 2004 10:30:00" or a Japanese year-month-day date; a 12-hour time with
// AM or PM (or the Japanese words, before or after it) is read as such. On success *time holds
// the date (tm_year since 1900, tm_wday completed) and *zone the offset in minutes (the
// page's own, or zoneWithoutPageZone of the local one); a page's "-0000" is kUnknownZone.
// now is the current time; 0 means the clock.
bool parseWebDate(const WChar* text, size_t length, struct tm* time, int* zone,
                  time_t now = 0);

// "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"; a zone of 0 is "+0000" and
// kUnknownZone is "-0000".
std::string formatDateHeader(const struct tm& time, int zone);
