// UTF-8 text to UTF-16LE bytes; malformed sequences become U+FFFD, characters above
// U+FFFF surrogate pairs. A leading byte-order mark is dropped.
#pragma once
#include <string>

std::string utf8ToUtf16le(const std::string& utf8);

// UTF-16 code units to UTF-8 one unit at a time, as duk prints them: a surrogate pair
// becomes two three-byte sequences and U+0000 stays in the text.
std::string utf16ToCesu8(const char16_t* units, size_t count);
