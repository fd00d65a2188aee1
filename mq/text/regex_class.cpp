// Escapes and the class test, shared by the parser and the search.
#include "common/ascii.h"
#include "mq/text/regex_internal.h"

namespace regex_detail {
namespace {

// Written as the text between brackets would be, so classAccepts can read these strings itself.
// They hold no backslash, so its recursion stops one level down.
const char16_t kDigits[] = u"0-9";
const char16_t kNotDigits[] = u"^0-9";
const char16_t kSpaces[] = u"\t\r\n ";
const char16_t kNotSpaces[] = u"^\t\r\n ";
const char16_t kWord[] = u"0-9a-zA-Z_";
const char16_t kNotWord[] = u"^0-9a-zA-Z_";

size_t textLength(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

}  // namespace

// at points just past the backslash, and n, the units left, must be at least 1. length counts
// units from at: "x41" gives ch 0x41 and length 3. A character without a case below stands for
// itself.
Escape readEscape(const WChar* at, size_t n) {
  Escape e{false, at[0], nullptr, 1};
  switch (at[0]) {
    case u'd': e.isClass = true; e.cls = kDigits; break;
    case u'D': e.isClass = true; e.cls = kNotDigits; break;
    case u's': e.isClass = true; e.cls = kSpaces; break;
    case u'S': e.isClass = true; e.cls = kNotSpaces; break;
    case u'w': e.isClass = true; e.cls = kWord; break;
    case u'W': e.isClass = true; e.cls = kNotWord; break;
    case u'n': case u'N': e.ch = u'\n'; break;
    case u'r': case u'R': e.ch = u'\r'; break;
    case u't': case u'T': e.ch = u'\t'; break;
    case u'x': case u'X': {
      // One or two hex digits give the code; without any, the letter stands for itself.
      int value = 0, digits = 0;
      while (digits < 2 && size_t(1 + digits) < n && hexDigitValue(at[1 + digits]) >= 0) {
        value = value * 16 + hexDigitValue(at[1 + digits]);
        ++digits;
      }
      if (digits) {
        e.ch = WChar(value);
        e.length = 1 + digits;
      }
      break;
    }
    default: break;
  }
  return e;
}

bool classAccepts(const WChar* text, size_t n, WChar c) {
  size_t i = 0;
  bool negated = n > 0 && text[0] == u'^';
  if (negated) i = 1;
  while (i < n) {
    // A backslash or "-" at the very end of the class fails these bounds tests and counts as a
    // literal.
    if (text[i] == u'\\' && i + 1 < n) {
      Escape e = readEscape(text + i + 1, n - i - 1);
      bool hit = e.isClass ? classAccepts(e.cls, textLength(e.cls), c) : c == e.ch;
      if (hit) return !negated;
      i += 1 + size_t(e.length);
    } else if (i + 2 < n && text[i + 1] == u'-') {
      if (text[i] <= c && c <= text[i + 2]) return !negated;
      i += 3;
    } else {
      if (text[i] == c) return !negated;
      ++i;
    }
  }
  // No item matched: an empty class accepts nothing and a lone "^" accepts everything.
  return negated;
}

bool rangesAccept(const ClassRanges& ranges, WChar c) {
  for (const ClassRange& r : ranges)
    if (r.low <= c && c <= r.high) return true;
  return false;
}

void prepareClass(RegexClass* cls) {
  for (uint32_t& word : cls->low) word = 0;
  for (unsigned c = 0; c < 256; ++c) {
    // Negation of a ranged class is applied here, since rangesAccept ignores it; classAccepts
    // handles its own "^".
    bool in = cls->ranged ? rangesAccept(cls->ranges, WChar(c)) != cls->negated
                          : classAccepts(cls->text.data(), cls->text.size(), WChar(c));
    // One bit per unit below 256: "A" is 65, so word 2, bit 1.
    if (in) cls->low[c >> 5] |= 1u << (c & 31);
  }
}

}  // namespace regex_detail
