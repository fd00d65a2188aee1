// The text codecs of the global functions: escape/unescape (Latin-1 "%XX" and
// "%uXXXX") and the URI functions (UTF-8 octets as "%XX"). Inputs are code units.
#pragma once
#include <cstddef>
#include <string>
#include "common/wstring.h"

void escapeText(const WChar* in, size_t count, std::u16string* out);
void unescapeText(const WChar* in, size_t count, std::u16string* out);
// Units outside A-Z a-z 0-9 and kept (ASCII) become the "%XX" of their UTF-8 octets;
// false on a lone surrogate.
bool encodeUriText(const WChar* in, size_t count, const char* kept, std::u16string* out);
// "%XX" sequences read as UTF-8; an escape that decodes to one of reserved stays as
// written. False on a malformed escape or octet sequence.
bool decodeUriText(const WChar* in, size_t count, const char* reserved, std::u16string* out);

// The kept and reserved sets of encodeURIComponent and encodeURI.
inline constexpr char kUriMarks[] = "-_.!~*'()";
inline constexpr char kUriReservedAndMarks[] = "-_.!~*'();/?:@&=+$,#";
inline constexpr char kUriReserved[] = ";/?:@&=+$,#";
inline constexpr char kNothingReserved[] = "";
