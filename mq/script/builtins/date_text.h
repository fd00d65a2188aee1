// Date texts: the forms the Date methods print, and the parser behind Date.parse and
// new Date(text), which reads the forms browsers read.
#pragma once
#include <cstddef>
#include <string>
#include "common/wstring.h"

enum DateTextForm {
  kDateAndTime,     // "Sat Dec 25 2004 02:20:30 GMT+0100" (local)
  kUtcText,         // "Sat, 25 Dec 2004 01:20:30 GMT"
  kDateOnly,        // "Sat Dec 25 2004" (local)
  kTimeOnly,        // "02:20:30 GMT+0100" (local)
  kLocaleText,      // "Sat Dec 25 02:20:30 2004" (local)
  kLocaleDate,      // "12/25/04" (local)
  kLocaleTime,      // "02:20:30" (local)
};

// The text of time value t in that form; "Invalid Date" for NaN.
std::u16string formatDate(double t, DateTextForm form);

// The time value a text names, NaN when it names none. Read are ISO dates
// ("2006-12-25", "2006-12-25T10:00:00Z"), month names with a day and year in either
// order ("Dec 25, 2006", "25 Dec 2006"), numeric dates ("12/25/2006", "2006/12/25"),
// a time ("10:00", "10:00:00 PM"), and a zone ("GMT", "UTC", "Z", "+0100",
// "GMT+01:00", "EST"); without a zone the time is local. count is at most
// kMaxDateText.
double parseDateText(const WChar* text, size_t count);
