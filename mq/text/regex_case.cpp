// Case pairs by block. In Latin Extended-A the pairs alternate even/odd, with the
// parity of the capital flipping between 0x0139 and 0x0148 and again from 0x0179.
#include "mq/text/regex_case.h"

namespace {

constexpr WChar kSharpS = 0x00DF;
constexpr WChar kApostropheN = 0x0149;
constexpr WChar kCapitalIDot = 0x0130;
constexpr WChar kCombiningDot = 0x0307;

// Whether c in Latin Extended-A is the capital of its pair (0 when it has none).
int latinExtendedCapital(WChar c) {
  // 1 means a capital whose small letter is c + 1, -1 a small letter whose capital is c - 1. The
  // units listed here have no neighbour as partner, so they must be caught before the parity
  // tests.
  if (c == 0x0138 || c == 0x0149 || c == 0x017F || c == 0x0130 || c == 0x0131) return 0;
  // 0x0141 is odd and so a capital, with 0x0142 as its small letter; outside the two odd ranges
  // the even unit is the capital, as with 0x0100.
  if (c >= 0x0139 && c <= 0x0148) return (c & 1) ? 1 : -1;
  if (c >= 0x0179 && c <= 0x017E) return (c & 1) ? 1 : -1;
  if (c == 0x0178) return 0;
  return (c & 1) ? -1 : 1;
}

}  // namespace

WChar caseUpperUnit(WChar c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? WChar(c - 32) : c;
  if (c < 0x100) {
    if (c == 0xB5) return 0x039C;
    if (c == 0xFF) return 0x0178;
    // 0xF7 is the division sign and has no capital.
    return (c >= 0xE0 && c != 0xF7 && c != 0xFF) ? WChar(c - 32) : c;
  }
  if (c <= 0x017F) {
    if (c == 0x0131) return u'I';
    if (c == 0x017F) return u'S';
    return latinExtendedCapital(c) < 0 ? WChar(c - 1) : c;
  }
  // Final sigma 0x03C2 is kept out because c - 32 would give 0x03A2, which is no letter; it shares
  // the capital 0x03A3 with 0x03C3.
  if (c >= 0x03B1 && c <= 0x03CB && c != 0x03C2) return WChar(c - 32);
  if (c == 0x03C2) return 0x03A3;
  if (c == 0x03AC) return 0x0386;
  // The accented vowels do not keep the distance of 32: 0x03AD - 37 is 0x0388.
  if (c >= 0x03AD && c <= 0x03AF) return WChar(c - 37);
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return WChar(c - 63);
  if (c >= 0x0430 && c <= 0x044F) return WChar(c - 32);
  if (c >= 0x0450 && c <= 0x045F) return WChar(c - 80);
  return c;
}

WChar caseLowerUnit(WChar c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? WChar(c + 32) : c;
  if (c < 0x100) return (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? WChar(c + 32) : c;
  if (c <= 0x017F) {
    if (c == kCapitalIDot) return u'i';
    if (c == 0x0178) return 0xFF;
    return latinExtendedCapital(c) > 0 ? WChar(c + 1) : c;
  }
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return WChar(c + 32);
  if (c == 0x0386) return 0x03AC;
  if (c >= 0x0388 && c <= 0x038A) return WChar(c + 37);
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return WChar(c + 63);
  if (c >= 0x0410 && c <= 0x042F) return WChar(c + 32);
  if (c >= 0x0400 && c <= 0x040F) return WChar(c + 80);
  return c;
}

std::u16string caseUpperText(const WChar* text, size_t length) {
  std::u16string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // This unit and the next have no single-unit capital, so the result can be longer than the
    // input.
    if (text[i] == kSharpS) out += u"SS";
    else if (text[i] == kApostropheN) out += u"\u02BCN";
    else out.push_back(caseUpperUnit(text[i]));
  }
  return out;
}

std::u16string caseLowerText(const WChar* text, size_t length) {
  std::u16string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    out.push_back(caseLowerUnit(text[i]));
    if (text[i] == kCapitalIDot) out.push_back(kCombiningDot);
  }
  return out;
}

WChar caseCanonical(WChar c) {
  if (c == kSharpS || c == kApostropheN) return c;
  WChar u = caseUpperUnit(c);
  // Dotless i (0x0131) has the ASCII capital "I", so it stays itself and does not compare equal to
  // "i". Both small sigmas become 0x03A3 and so match each other.
  return (c >= 0x80 && u < 0x80) ? c : u;
}
