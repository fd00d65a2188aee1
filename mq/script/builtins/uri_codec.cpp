/*
 * Converts text between raw UTF-16 units and percent escapes, in two independent pairs. The escape
 * pair works unit by unit and cannot fail: what it can't read as an escape is copied unchanged.
 * The URI pair works on whole code points, joining surrogates before writing UTF-8 octets and
 * splitting them again after reading, and returns false at the first bad input. All four append to
 * out without clearing it, so after a failure out still holds the text converted so far.
 */
#include "mq/script/builtins/uri_codec.h"

#include <cstring>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isAlnum(WChar c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The range test comes before the narrowing to char, which would fold larger units onto ASCII.
// Zero is excluded because strchr would match the set's terminator.
bool inSet(WChar c, const char* set) { return c < 0x80 && c != 0 && std::strchr(set, char(c)); }

int hexValue(WChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The value of digits hex digits at in[at], or -1.
long hexAt(const WChar* in, size_t count, size_t at, int digits) {
  // Checked before reading, so an escape cut off by the end of the text counts as malformed.
  if (at + size_t(digits) > count) return -1;
  long v = 0;
  for (int i = 0; i < digits; i++) {
    int d = hexValue(in[at + size_t(i)]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

void putHex(unsigned v, int digits, std::u16string* out) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out->push_back(WChar(kHex[(v >> shift) & 15]));
}

void putOctets(char32_t cp, std::u16string* out) {
  unsigned char octets[4];
  int n;
  if (cp < 0x80) { octets[0] = (unsigned char)cp; n = 1; }
  else if (cp < 0x800) { octets[0] = (unsigned char)(0xC0 | (cp >> 6)); n = 2; }
  else if (cp < 0x10000) { octets[0] = (unsigned char)(0xE0 | (cp >> 12)); n = 3; }
  else { octets[0] = (unsigned char)(0xF0 | (cp >> 18)); n = 4; }
  // Filled from the last octet back, six bits at a time; the lead octet had to be taken first
  // because cp is used up here. U+20AC gives E2, then AC, then 82, written as %E2%82%AC.
  for (int i = n - 1; i > 0; i--, cp >>= 6) octets[i] = (unsigned char)(0x80 | (cp & 0x3F));
  for (int i = 0; i < n; i++) {
    out->push_back(u'%');
    putHex(octets[i], 2, out);
  }
}

bool isHigh(WChar c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(WChar c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Reads the UTF-8 sequence whose lead octet is lead; the rest are "%XX" from at.
bool readSequence(const WChar* in, size_t count, size_t* at, long lead, char32_t* cp) {
  // The lead octet's high bits tell how many octets follow. A continuation octet (80 to BF) or F8
  // and above can't start a sequence.
  int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return false;
  // Keeps the lead's payload bits: 5, 4 or 3 of them for 1, 2 or 3 further octets.
  char32_t v = char32_t(lead & (0x3F >> extra));
  for (int i = 0; i < extra; i++) {
    long octet = *at < count && in[*at] == u'%' ? hexAt(in, count, *at + 1, 2) : -1;
    if (octet < 0 || (octet & 0xC0) != 0x80) return false;
    v = (v << 6) | char32_t(octet & 0x3F);
    *at += 3;
  }
  // The least code point for each length; a smaller one is an overlong form, as in %C0%AF, which
  // would yield 0x2F from two octets. *cp is set only on success.
  static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  return v >= kLeast[extra] && v <= kMaxCodePoint && !(v >= 0xD800 && v <= 0xDFFF) && (*cp = v, true);
}

void putCodePoint(char32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(WChar(cp));
    return;
  }
  // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
  cp -= 0x10000;
  out->push_back(WChar(0xD800 + (cp >> 10)));
  out->push_back(WChar(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

void escapeText(const WChar* in, size_t count, std::u16string* out) {
  for (size_t i = 0; i < count; i++) {
    WChar c = in[i];
    if (isAlnum(c) || inSet(c, "@*_+-./")) {
      out->push_back(c);
    } else if (c > 0xFF) {
      out->append(u"%u");
      putHex(c, 4, out);
    } else {
      out->push_back(u'%');
      putHex(c, 2, out);
    }
  }
}

void unescapeText(const WChar* in, size_t count, std::u16string* out) {
  for (size_t i = 0; i < count; i++) {
    long v = -1;
    if (in[i] == u'%' && i + 1 < count && in[i + 1] == u'u') {
      v = hexAt(in, count, i + 2, 4);
      // With the loop's own step this passes all six units of %uXXXX. On a malformed escape i
      // stays, so just the percent sign is copied and the scan goes on after it.
      if (v >= 0) i += 5;
    } else if (in[i] == u'%') {
      v = hexAt(in, count, i + 1, 2);
      if (v >= 0) i += 2;
    }
    out->push_back(v >= 0 ? WChar(v) : in[i]);
  }
}

bool encodeUriText(const WChar* in, size_t count, const char* kept, std::u16string* out) {
  for (size_t i = 0; i < count; i++) {
    WChar c = in[i];
    if (isAlnum(c) || inSet(c, kept)) {
      out->push_back(c);
      continue;
    }
    // A low surrogate is consumed together with its high one below, so one met here has no
    // partner.
    if (isLow(c)) return false;
    char32_t cp = c;
    if (isHigh(c)) {
      if (i + 1 >= count || !isLow(in[i + 1])) return false;
      cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(in[++i]) - 0xDC00);
    }
    putOctets(cp, out);
  }
  return true;
}

bool decodeUriText(const WChar* in, size_t count, const char* reserved, std::u16string* out) {
  for (size_t i = 0; i < count;) {
    if (in[i] != u'%') {
      out->push_back(in[i++]);
      continue;
    }
    long lead = hexAt(in, count, i + 1, 2);
    if (lead < 0) return false;
    size_t start = i;
    i += 3;
    if (lead < 0x80) {
      // The three units are copied from the input rather than encoded again, which keeps the case
      // of the hex digits: a reserved %2f stays %2f.
      if (inSet(WChar(lead), reserved)) out->append(in + start, 3);
      else out->push_back(WChar(lead));
      continue;
    }
    char32_t cp;
    // Moves i past the remaining escapes of the sequence, so the loop resumes at the next
    // character.
    if (!readSequence(in, count, &i, lead, &cp)) return false;
    putCodePoint(cp, out);
  }
  return true;
}
