/*
 * Converts text between a charset and UTF-16, from file to file, in place on a scratch file, or
 * from memory. The entry points wrap input and output in readers and writers and pass them to
 * decodeStream or encodeStream, which choose a codec by charset index. Table decoding may load
 * further tables into the shared cache while it runs, so a slot number found earlier can come to
 * hold another charset. Encoding settles on one slot first and loads nothing after that.
 */
#include "mq/text/charset_convert.h"

#include "mq/text/charset_names.h"
#include "mq/text/text_stream.h"
#include "mq/text/unicode_codecs.h"

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr WChar kByteOrderMark = 0xFEFF;

void decodeWithoutTable(ByteReader& in, UnitWriter& out) {
  unsigned char b;
  while (in.next(&b)) out.put(b < 0x80 ? WChar(b) : WChar(u'?'));
}

// Looks the two-byte code up in the other cached tables, then in every table charset
// not cached (loading it). The slot that has it becomes current; 0 when none has.
WChar fallbackSearch(CharsetCache* cache, uint16_t code, int* current) {
  for (int s = 0; s < kCacheSlots; ++s) {
    const CharsetSlot& slot = cache->slots[s];
    if (s == *current || slot.charset < 0) continue;
    if (WChar u = slotLookup(slot, code)) {
      *current = s;
      return u;
    }
  }
  for (int charset = 0; charset < kCharsetTableCount; ++charset) {
    bool cached = false;
    for (const CharsetSlot& slot : cache->slots) cached = cached || slot.charset == charset;
    if (cached) continue;
    // This can evict the table the caller is decoding with: if its use count is 1 and the other
    // two slots stand at 5, its slot is the one refilled.
    int s = loadTable(cache, charset);
    if (s < 0) continue;
    if (WChar u = slotLookup(cache->slots[s], code)) {
      *current = s;
      return u;
    }
  }
  return 0;
}

// current starts as the page's own slot and moves to the table that supplied the last fallback
// hit, so later bytes are looked up there first; a failed search brings it back. escapes depends
// on the charset alone and stays in force across such moves.
void decodeWithTable(CharsetCache* cache, int charset, int current, ByteReader& in,
                     UnitWriter& out) {
  const bool escapes = charset == kCharsetIso2022Jp;
  bool twoByte = false;
  int failures = 0;
  unsigned char b;
  while (in.next(&b)) {
    CharsetSlot* slot = &cache->slots[current];
    ++slot->useCount;
    if (escapes && b == kEsc) {
      unsigned char x = 0, y = 0;
      // An escape cut short by the end of the input writes nothing; a complete but unlisted one is
      // dropped with the mode unchanged.
      if (!in.next(&x) || !in.next(&y)) break;
      if (x == 0x24 && y == 0x42) twoByte = true;
      else if (x == 0x28 && (y == 0x42 || y == 0x4A)) twoByte = false;
      continue;
    }
    if (!twoByte && b < 0x80) {
      out.put(b);
      continue;
    }
    // Tried as a one-byte code before a trail byte is read, so a byte with its own mapping does
    // not consume the next one.
    if (WChar u = slotLookup(*slot, b)) {
      out.put(u);
      continue;
    }
    unsigned char trail;
    if (!in.next(&trail)) {  // a lead byte cut off by the end of the input
      out.put(u'?');
      break;
    }
    uint16_t code = uint16_t(b << 8 | trail);
    if (WChar u = slotLookup(*slot, code)) {
      out.put(u);
      continue;
    }
    WChar found = 0;
    // Only failed searches count. Once the limit is reached, unmapped codes become "?" at once,
    // which bounds the repeated table loads.
    if (failures < kMaxFallbackFailures) {
      found = fallbackSearch(cache, code, &current);
      if (!found) {
        ++failures;
        // The search may have evicted the page's table, so its slot has to be asked for again.
        current = loadTable(cache, charset);
        if (current < 0) {  // the page's own table is gone: finish without one
          out.put(u'?');
          decodeWithoutTable(in, out);
          return;
        }
      }
    }
    out.put(found ? found : WChar(u'?'));
  }
}

void encodeWithoutTable(UnitReader& in, ByteWriter& out) {
  WChar u;
  while (in.next(&u))
    if (u != kByteOrderMark) out.put(u <= 0xFF ? uint8_t(u) : uint8_t('?'));
}

void encodeWithTable(const CharsetSlot& slot, bool escapes, UnitReader& in, ByteWriter& out) {
  bool twoByte = false;
  WChar u;
  while (in.next(&u)) {
    if (u == kByteOrderMark) continue;
    uint16_t code = u < 0x80 ? u : slotReverse(slot, u);
    if (u >= 0x80 && code == 0) code = '?';
    // The "?" substitute is a one-byte code, so in ISO-2022-JP it needs single-byte mode just as
    // ASCII does.
    bool ascii = u < 0x80 || code == '?';
    // Escapes are written only when the mode changes. A lone unit with code 0x2422 goes out as 1B
    // 24 42, 24 22, then 1B 28 42 at the end.
    if (escapes && ascii && twoByte) {
      out.put(kEsc), out.put(0x28), out.put(0x42);
      twoByte = false;
    } else if (escapes && !ascii && !twoByte) {
      out.put(kEsc), out.put(0x24), out.put(0x42);
      twoByte = true;
    }
    if (code > 0xFF) out.put(uint8_t(code >> 8));
    out.put(uint8_t(code & 0xFF));
  }
  if (escapes && twoByte) out.put(kEsc), out.put(0x28), out.put(0x42);
}

void decodeStream(CharsetCache* cache, const char* charsetName, ByteReader& in,
                  UnitWriter& out) {
  int charset = charsetIndex(charsetName);
  if (charset == kCharsetUtf8) return decodeUtf8(in, out);
  if (charset == kCharsetLatin1 || charset == kCharsetWindows1252)
    return decodeWindows1252(in, out);
  // An unknown name has index -1, which loadTable refuses, so it takes the same path as a null
  // cache or an unreadable table.
  int slot = cache ? loadTable(cache, charset) : -1;
  if (slot < 0) return decodeWithoutTable(in, out);
  decodeWithTable(cache, charset, slot, in, out);
}

void encodeStream(CharsetCache* cache, const char* charsetName, UnitReader& in,
                  ByteWriter& out) {
  int charset = charsetIndex(charsetName);
  if (charset == kCharsetUtf8) return encodeUtf8(in, out);
  if (charset == kCharsetLatin1 || charset == kCharsetWindows1252)
    return encodeWindows1252(in, out);
  int slot = cache ? loadTable(cache, charset) : -1;
  if (slot < 0) return encodeWithoutTable(in, out);
  encodeWithTable(cache->slots[slot], charset == kCharsetIso2022Jp, in, out);
}

// Converts scratch file id into a new scratch file that then takes over the id.
template <typename Convert>
bool convertInPlace(FileID id, size_t minimumBytes, Convert convert) {
  FILE* in = openScratchFile(id, "rb");
  if (!in) return false;
  size_t size = openFileSize(in);
  FileID newId = kNoFile;
  FILE* out = size >= minimumBytes ? createScratchFile(&newId) : nullptr;
  if (!out) {
    std::fclose(in);
    return false;
  }
  bool ok = convert(out, in, size);
  // fclose stands first so that the file is closed even after a failed conversion; its result
  // counts because buffered data may be written only then.
  ok = std::fclose(out) == 0 && ok;
  std::fclose(in);
  // Until the rename succeeds the old file keeps the id, so deleting the new one is the whole
  // cleanup.
  if (!ok || !renameScratchFile(newId, id)) {
    deleteScratchFile(newId);
    return false;
  }
  return true;
}

}  // namespace

bool decodeToUtf16(CharsetCache* cache, const char* charset, FILE* output, FILE* input,
                   size_t byteCount) {
  if (!output || !input) return false;
  ByteReader in(input, byteCount);
  UnitWriter out(output);
  decodeStream(cache, charset, in, out);
  return out.flush();
}

bool encodeFromUtf16(CharsetCache* cache, const char* charset, FILE* output, FILE* input,
                     size_t unitCount) {
  if (!output || !input) return false;
  UnitReader in(input, unitCount);
  ByteWriter out(output);
  encodeStream(cache, charset, in, out);
  return out.flush();
}

bool decodeFileInPlace(CharsetCache* cache, const char* charset, FileID id) {
  return convertInPlace(id, 0, [&](FILE* out, FILE* in, size_t size) {
    return decodeToUtf16(cache, charset, out, in, size);
  });
}

bool encodeFileInPlace(CharsetCache* cache, const char* charset, FileID id) {
  return convertInPlace(id, 2, [&](FILE* out, FILE* in, size_t size) {
    // An odd last byte is left out: 7 bytes give 3 units.
    return encodeFromUtf16(cache, charset, out, in, size / 2);
  });
}

void encodeUnits(CharsetCache* cache, const char* charset, const WChar* units, size_t count,
                 std::string* bytes) {
  UnitReader in(units, count);
  ByteWriter out(bytes);
  encodeStream(cache, charset, in, out);
  out.flush();
}
