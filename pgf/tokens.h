// The two small token rules of header values.
#pragma once
#include <string>

namespace pgf {

// Header token (authentication parameters, Content-Type): false for an empty text.
// An optional leading quote is skipped; the token ends at the end, ",", ";", a single
// quote (unless it began with a double quote) or a double quote (unless it began with
// a single quote).
bool headerToken(const char* text, std::string* out);

// Cookie token (attribute values, name=value): a leading quote is skipped and the token
// ends at the matching quote; it always ends at ";" or the end.
std::string cookieToken(const char* text);

// Case-insensitive search; null when absent.
const char* findNoCase(const char* haystack, const char* needle);
bool startsNoCase(const char* text, const char* prefix);

// Lower-cased charset token with trailing characters of code 32 or below removed.
std::string charsetToken(const char* text);

}  // namespace pgf
