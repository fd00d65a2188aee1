// Date texts: the two formatted forms and the parser behind Date.parse.
#pragma once
#include <cstddef>
#include <ctime>
#include "common/wstring.h"
#include "mq/script/builtins/date_payload.h"
#include "mq/script/js_node.h"

// "Sun, 25 Dec 2004 10:20:30" and, for a zone offset z with 0 < |z| < 1440, " +0900";
// the empty string when the local fields name no time.
JSNode* formatLocalDate(const DateWords& d);
// The UTC fields as "Sun, 25 Dec 2004 01:20:30 UTC", or the empty string.
JSNode* formatUtcDate(const DateWords& d);

// A new date made at now whose fields show the moment the text names; a NaN node
// when the text names none. count is at most kMaxDateText.
JSNode* parseDate(const WChar* text, size_t count, time_t now);

// Month 0-11 of a short or long month name in any case, or -1 ("Auguest" is the long
// name of the eighth month, as pages written against this table expect).
int monthOfName(const char* name);
