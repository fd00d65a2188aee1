// Writing header fields into a mail: one field with its continuation lines, non-ASCII
// runs as MIME encoded words; the address part of a sender or recipient text.
#pragma once
#include <cstddef>
#include <ctime>
#include "common/wstring.h"

struct MailWriter;

// Writes "name: " (a tab without a name, for a continuation) and the text split at line
// feeds, each later line starting with a tab. Blanks around each line are dropped and a
// line with nothing left ends the field; control characters inside a line become
// spaces, so a page can never add a header line of its own. False, writing nothing,
// for an empty text or a name that is not a header token, and on write errors.
bool writeHeader(MailWriter* w, const char* name, const WChar* text, size_t count);
bool writeHeader(MailWriter* w, const char* name, const WChar* text);

// "Date: ..." with its zone ("-0000" for kUnknownZone).
bool writeDateHeader(MailWriter* w, const struct tm& time, int zone);

// The address part of a text: from its first non-blank character to the end of the
// domain after the last "@" (letters, digits, "-", ".", "_", ">"). False without "@".
bool addressPart(const WChar* text, size_t* start, size_t* length);

// Whether name is a usable header name (printable ASCII without ":" or blanks).
bool isHeaderName(const char* name);
