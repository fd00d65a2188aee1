/*
 * Checks the ASCII character predicates and the hex digit conversion against separate definitions
 * of the right answer: strings that spell out each set, a table of codes at the edges of the
 * ranges, and positions in a string of hex digits. The exhaustive tests walk all UTF-16 units, and
 * bytes are tried as plain char as well, since there the high half can be negative. The static
 * assertions make the build fail if the functions stop working at compile time.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/ascii.h"

namespace {

constexpr unsigned kUnitCount = 0x10000;  // every UTF-16 unit
constexpr unsigned kByteCount = 0x100;

// Usable in constant expressions.
static_assert(isAsciiDigit('7') && !isAsciiDigit(u'x'));
// 0x47 is "G", the first letter after the hex digits.
static_assert(hexDigitValue(u'f') == 15 && hexDigitValue(0x47u) == -1);

// One row holds three instantiations of the same template, so the char, char16_t and unsigned
// forms are all held to one member set.
struct PredicateCase {
  const char* name;
  bool (*forChar)(char);
  bool (*forUnit)(char16_t);
  bool (*forCode)(unsigned);
  std::string members;  // the whole set; every member is below 0x80
};

// The last set begins with a NUL, so it needs the explicit length of 33 (32 control characters and
// the space); built from the bare literal it would be empty.
const PredicateCase kPredicates[] = {
    {"isAsciiDigit", isAsciiDigit<char>, isAsciiDigit<char16_t>, isAsciiDigit<unsigned>,
     "0123456789"},
    {"isAsciiLetter", isAsciiLetter<char>, isAsciiLetter<char16_t>, isAsciiLetter<unsigned>,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"isAsciiAlnum", isAsciiAlnum<char>, isAsciiAlnum<char16_t>, isAsciiAlnum<unsigned>,
     "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"},
    {"isHtmlSpace", isHtmlSpace<char>, isHtmlSpace<char16_t>, isHtmlSpace<unsigned>, "\t\n\r "},
    {"isCSpace", isCSpace<char>, isCSpace<char16_t>, isCSpace<unsigned>, "\t\n\v\f\r "},
    {"isSpaceOrTab", isSpaceOrTab<char>, isSpaceOrTab<char16_t>, isSpaceOrTab<unsigned>, "\t "},
    {"isControlOrSpace", isControlOrSpace<char>, isControlOrSpace<char16_t>,
     isControlOrSpace<unsigned>,
     std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
                 "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F ",
                 33)},
};

// The range check must come before the cast: 0x130 cut down to a char would be 0x30 and pass for
// the digit "0".
bool inSet(const std::string& members, unsigned code) {
  return code < 0x80 && members.find(char(code)) != std::string::npos;
}

// ASSERT stops at the first mismatch, which avoids a flood of up to 65536 messages for one broken
// predicate.
TEST(Ascii, EachPredicateTestsExactlyItsSet) {
  for (const PredicateCase& p : kPredicates) {
    for (unsigned code = 0; code < kUnitCount; ++code) {
      bool expected = inSet(p.members, code);
      ASSERT_EQ(p.forUnit(char16_t(code)), expected) << p.name << " unit " << code;
      ASSERT_EQ(p.forCode(code), expected) << p.name << " code " << code;
    }
    // A byte of 0x80 or above is a negative char on most targets; it is still no member.
    for (unsigned byte = 0; byte < kByteCount; ++byte)
      ASSERT_EQ(p.forChar(char(byte)), inSet(p.members, byte)) << p.name << " byte " << byte;
    // Codes past 16 bits catch a predicate that narrows its argument: 0x10000 would turn into 0,
    // which is a control character. 0xFFFFFFFF would catch a comparison made as signed, where it
    // is -1.
    EXPECT_FALSE(p.forCode(0x10000u)) << p.name;
    EXPECT_FALSE(p.forCode(0xFFFFFFFFu)) << p.name;
  }
}

TEST(Ascii, BoundaryCharacters) {
  // There is no column for isAsciiAlnum; its expected value is worked out below as digit or
  // letter.
  struct Case { unsigned code; bool digit, letter, htmlSpace, cSpace, spaceOrTab, controlOrSpace; };
  const Case cases[] = {
      {0x00, false, false, false, false, false, true},
      {0x08, false, false, false, false, false, true},   // backspace, just below tab
      {0x09, false, false, true, true, true, true},      // tab
      {0x0A, false, false, true, true, false, true},     // LF
      {0x0B, false, false, false, true, false, true},    // VT
      {0x0C, false, false, false, true, false, true},    // FF
      {0x0D, false, false, true, true, false, true},     // CR
      {0x0E, false, false, false, false, false, true},
      {0x1F, false, false, false, false, false, true},
      {0x20, false, false, true, true, true, true},      // space
      {0x21, false, false, false, false, false, false},
      {'/', false, false, false, false, false, false},
      {'0', true, false, false, false, false, false},
      {'9', true, false, false, false, false, false},
      {':', false, false, false, false, false, false},
      {'@', false, false, false, false, false, false},
      {'A', false, true, false, false, false, false},
      {'Z', false, true, false, false, false, false},
      {'[', false, false, false, false, false, false},
      {'`', false, false, false, false, false, false},
      {'a', false, true, false, false, false, false},
      {'z', false, true, false, false, false, false},
      {'{', false, false, false, false, false, false},
      {0x7F, false, false, false, false, false, false},
      {0x85, false, false, false, false, false, false},  // next line
      {0xA0, false, false, false, false, false, false},  // no-break space
      {0x3000, false, false, false, false, false, false},
      {0xFF10, false, false, false, false, false, false},  // full-width digit zero
  };
  for (const Case& c : cases) {
    // Each code in the table fits in 16 bits, so this cast loses nothing.
    char16_t u = char16_t(c.code);
    EXPECT_EQ(isAsciiDigit(u), c.digit) << c.code;
    EXPECT_EQ(isAsciiLetter(u), c.letter) << c.code;
    EXPECT_EQ(isAsciiAlnum(u), c.digit || c.letter) << c.code;
    EXPECT_EQ(isHtmlSpace(u), c.htmlSpace) << c.code;
    EXPECT_EQ(isCSpace(u), c.cSpace) << c.code;
    EXPECT_EQ(isSpaceOrTab(u), c.spaceOrTab) << c.code;
    EXPECT_EQ(isControlOrSpace(u), c.controlOrSpace) << c.code;
  }
}

TEST(Ascii, HexDigitValue) {
  struct Case { unsigned code; int value; };
  const Case cases[] = {
      {'/', -1}, {'0', 0},  {'9', 9},   {':', -1}, {'@', -1}, {'A', 10},  {'F', 15},
      {'G', -1}, {'`', -1}, {'a', 10},  {'f', 15}, {'g', -1}, {0x00, -1}, {0xFF10, -1},
      {0xFF21, -1},  // full-width 'A'
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hexDigitValue(char16_t(c.code)), c.value) << c.code;
    EXPECT_EQ(hexDigitValue(c.code), c.value) << c.code;
    // Larger codes are kept from the char form because the cast would change them: 0xFF10 would
    // arrive as 0x10.
    if (c.code < kByteCount) {
      EXPECT_EQ(hexDigitValue(char(c.code)), c.value) << c.code;
    }
  }
  const std::string digits = "0123456789abcdefABCDEF";
  for (unsigned code = 0; code < kUnitCount; ++code) {
    size_t at = inSet(digits, code) ? digits.find(char(code)) : std::string::npos;
    // Positions 0 to 15 are the values themselves. The capitals follow at 16 to 21, so taking off
    // 6 maps "A" at 16 to 10 and "F" at 21 to 15.
    int expected = at == std::string::npos ? -1 : at < 16 ? int(at) : int(at) - 6;
    ASSERT_EQ(hexDigitValue(char16_t(code)), expected) << code;
  }
  // The loop above uses only the 16-bit form, so the high bytes are tried here as char, where a
  // negative value must not index or match anything.
  for (unsigned byte = 0x80; byte < kByteCount; ++byte)
    EXPECT_EQ(hexDigitValue(char(byte)), -1) << byte;
}

}  // namespace
