// Dates as web-mail pages show them, read into a broken-down time and a zone offset,
// and written back as an RFC 822 "Date" header line.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include "common/wstring.h"

// Minutes east of UTC of the local machine, read once per process at a fixed instant
// (so daylight saving time is not taken into account).
int localZoneOffset();
// The same, computed afresh (for tests that change TZ).
int computeLocalZoneOffset();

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
// page's own, or the local one). now is the current time; 0 means the clock.
bool parseWebDate(const WChar* text, size_t length, struct tm* time, int* zone,
                  time_t now = 0);

// "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"; no zone when the offset is 0.
std::string formatDateHeader(const struct tm& time, int zone);
