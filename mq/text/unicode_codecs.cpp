/*
 * Converts between bytes and UTF-16 units for UTF-8 and WINDOWS-1252, pulling from a reader and
 * pushing to a writer. The functions return nothing: bad input turns into a replacement character,
 * and a failed write shows only in the writer's ok. One table serves both WINDOWS-1252 directions,
 * indexed when decoding and searched when encoding. The UTF-8 pair uses the readers' peek to leave
 * untaken whatever starts the next character.
 */
#include "mq/text/unicode_codecs.h"

namespace {

constexpr WChar kReplacement = 0xFFFD;
constexpr WChar kByteOrderMark = 0xFEFF;

// WINDOWS-1252 bytes 0x80..0x9F.
const WChar k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighSurrogate(unsigned u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(unsigned u) { return u >= 0xDC00 && u <= 0xDFFF; }

void putCodePoint(UnitWriter& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.put(WChar(cp));
  } else {
    cp -= 0x10000;
    // U+1F600 leaves 0xF600 after the subtraction: the upper ten bits 0x3D give 0xD83D, the lower
    // ten 0x200 give 0xDE00.
    out.put(WChar(0xD800 + (cp >> 10)));
    out.put(WChar(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

void decodeUtf8(ByteReader& in, UnitWriter& out) {
  bool first = true;
  unsigned char b;
  while (in.next(&b)) {
    if (b < 0x80) {
      out.put(b);
      first = false;
      continue;
    }
    // Lead byte: how many continuation bytes follow, and the range of the first one
    // (which excludes overlong forms, surrogates and code points above U+10FFFF).
    int need;
    unsigned lower = 0x80, upper = 0xBF;
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    } else {
      out.put(kReplacement);
      first = false;
      continue;
    }
    bool complete = true;
    for (int i = 0; i < need; ++i) {
      // The end of input is -1, below every lower bound, so a truncated character fails here as
      // well. Bytes E0 80 give two U+FFFD: 80 is refused after E0, then fails as a lead byte.
      int c = in.peek();
      if (c < int(lower) || c > int(upper)) {  // not taken: it starts the next character
        complete = false;
        break;
      }
      in.next(&b);
      // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. Only the first
      // continuation byte has a narrowed range, so the full one is restored.
      cp = cp << 6 | (b & 0x3F);
      lower = 0x80;
      upper = 0xBF;
    }
    if (!complete) out.put(kReplacement);
    else if (!(first && cp == kByteOrderMark)) putCodePoint(out, cp);
    first = false;
  }
}

void encodeUtf8(UnitReader& in, ByteWriter& out) {
  WChar u;
  while (in.next(&u)) {
    uint32_t cp = u;
    if (u < 0x80) {
      out.put(uint8_t(u));
      continue;
    }
    if (u == kByteOrderMark) continue;
    if (isHighSurrogate(u)) {
      // Only looked at, so a unit that is no low surrogate is still converted by the next round:
      // 0xD800 0x0041 gives "?A".
      int low = in.peek();
      if (low < 0 || !isLowSurrogate(unsigned(low))) {
        out.put('?');
        continue;
      }
      WChar l = 0;
      in.next(&l);
      cp = 0x10000 + ((cp - 0xD800) << 10) + (l - 0xDC00);
    } else if (isLowSurrogate(u)) {
      out.put('?');
      continue;
    }
    if (cp < 0x800) {
      out.put(uint8_t(0xC0 | cp >> 6));
    } else if (cp < 0x10000) {
      out.put(uint8_t(0xE0 | cp >> 12));
      out.put(uint8_t(0x80 | (cp >> 6 & 0x3F)));
    } else {
      out.put(uint8_t(0xF0 | cp >> 18));
      out.put(uint8_t(0x80 | (cp >> 12 & 0x3F)));
      out.put(uint8_t(0x80 | (cp >> 6 & 0x3F)));
    }
    // The last six bits are common to the two, three and four byte forms: U+00E9 gives C3, then A9
    // here.
    out.put(uint8_t(0x80 | (cp & 0x3F)));
  }
}

void decodeWindows1252(ByteReader& in, UnitWriter& out) {
  unsigned char b;
  while (in.next(&b)) out.put(b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : WChar(b));
}

void encodeWindows1252(UnitReader& in, ByteWriter& out) {
  WChar u;
  while (in.next(&u)) {
    if (u == kByteOrderMark) continue;
    if (u <= 0xFF) {
      out.put(uint8_t(u));
      continue;
    }
    unsigned char b = '?';
    // U+2019 stands at index 18 and gives byte 0x92. Without a match "?" stays, so a surrogate
    // pair gives two of them.
    for (int i = 0; i < 32; ++i)
      if (k1252High[i] == u) b = uint8_t(0x80 + i);
    out.put(b);
  }
}
