// UTF-8 text to UTF-16LE bytes; malformed sequences become U+FFFD, characters above
// U+FFFF surrogate pairs. A leading byte-order mark is dropped.
#pragma once
#include <string>

std::string utf8ToUtf16le(const std::string& utf8);
