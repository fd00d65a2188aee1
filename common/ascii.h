// Character classes of the ASCII range, each named after exactly the set it tests, for
// bytes (char), UTF-16 units (char16_t) and code values (unsigned) alike. A char is
// taken as its unsigned byte, so a byte of 0x80 or above is never in an ASCII class.
#pragma once
#include <type_traits>

namespace ascii_detail {

template <typename C>
constexpr unsigned codeOf(C c) {
  static_assert(std::is_integral_v<C>, "a character or a code value");
  if constexpr (std::is_same_v<C, char> || std::is_same_v<C, signed char>)
    return static_cast<unsigned char>(c);
  else
    return static_cast<unsigned>(c);
}

}  // namespace ascii_detail

// '0'..'9'.
template <typename C>
constexpr bool isAsciiDigit(C c) {
  unsigned u = ascii_detail::codeOf(c);
  return u >= '0' && u <= '9';
}

// 'A'..'Z' and 'a'..'z'.
template <typename C>
constexpr bool isAsciiLetter(C c) {
  unsigned u = ascii_detail::codeOf(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Letters and digits.
template <typename C>
constexpr bool isAsciiAlnum(C c) {
  return isAsciiLetter(c) || isAsciiDigit(c);
}

// The value of a hexadecimal digit (either case), -1 for any other character.
template <typename C>
constexpr int hexDigitValue(C c) {
  unsigned u = ascii_detail::codeOf(c);
  if (u >= '0' && u <= '9') return int(u - '0');
  if (u >= 'a' && u <= 'f') return int(u - 'a' + 10);
  if (u >= 'A' && u <= 'F') return int(u - 'A' + 10);
  return -1;
}

// Tab, LF, CR and space: the blanks the page tokenizer skips and that link addresses,
// setting values and date texts are trimmed of. FF and VT are left out on purpose:
// those readers have always kept them as text.
template <typename C>
constexpr bool isHtmlSpace(C c) {
  unsigned u = ascii_detail::codeOf(c);
  return u == '\t' || u == '\n' || u == '\r' || u == ' ';
}

// Space and '\t'..'\r' (tab, LF, VT, FF, CR): isspace() of the C locale.
template <typename C>
constexpr bool isCSpace(C c) {
  unsigned u = ascii_detail::codeOf(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}

// Space and tab only: the blanks inside one header line.
template <typename C>
constexpr bool isSpaceOrTab(C c) {
  unsigned u = ascii_detail::codeOf(c);
  return u == ' ' || u == '\t';
}

// NUL up to space: every control character below space, and space itself.
template <typename C>
constexpr bool isControlOrSpace(C c) {
  return ascii_detail::codeOf(c) <= ' ';
}
