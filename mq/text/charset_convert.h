// Conversion between a charset and UTF-16 (16-bit little-endian units on file).
//
// charset is a charset name as charsetIndex takes it. An unknown name, or a table that
// cannot be loaded, is no error: decoding keeps bytes below 0x80 and writes "?" for the
// others; encoding writes units up to U+00FF as their byte and "?" for the others.
// Unmappable characters become "?" both ways. The byte-order mark is never encoded.
#pragma once
#include <cstdio>
#include <string>

#include "common/scratch.h"
#include "common/wstring.h"
#include "mq/text/charset_cache.h"

// Reads at most byteCount bytes from input and writes UTF-16 units to output.
// ISO-2022-JP follows its ESC $ B / ESC ( B / ESC ( J escapes; a code the page's own
// table lacks is looked for in the other tables (loading them) up to 11 failed times.
// Decoding counts table uses. False only when a write fails.
bool decodeToUtf16(CharsetCache* cache, const char* charset, FILE* output, FILE* input,
                   size_t byteCount);

// Reads at most unitCount units from input and writes charset bytes to output; for
// ISO-2022-JP with its escapes, ending in single-byte mode. False when a write fails.
bool encodeFromUtf16(CharsetCache* cache, const char* charset, FILE* output, FILE* input,
                     size_t unitCount);

// The same on a scratch file, which is replaced by its converted form under the same id.
// On failure the file is left as it was. Encoding needs at least one unit (two bytes).
bool decodeFileInPlace(CharsetCache* cache, const char* charset, FileID id);
bool encodeFileInPlace(CharsetCache* cache, const char* charset, FileID id);

// Encodes units from memory, appending the bytes to *bytes.
void encodeUnits(CharsetCache* cache, const char* charset, const WChar* units, size_t count,
                 std::string* bytes);
