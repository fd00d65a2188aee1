/*
 * Converts UTF-16 text to a charset's bytes and writes them to a file plain, percent-escaped or as
 * one Base64 encoded word. Each form checks its arguments, collects the converted bytes through
 * encodeUnits, builds the result in memory and hands it to writeBytes in one call, so a refused
 * argument leaves the file untouched. The overloads without a length measure the text with wlen
 * and forward.
 */
#include "mq/text/text_encode.h"

#include <cstring>
#include <string>

#include "common/base64.h"
#include "common/scratch.h"
#include "mq/text/charset_convert.h"
#include "mq/text/text_limits.h"

namespace {

bool isUrlSafe(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
         b == '.' || b == '_';
}

// RFC 2047 charset: a token without blanks, controls or its special characters.
bool isMimeToken(const char* name) {
  if (!name || !*name) return false;
  size_t n = std::strlen(name);
  if (n > kMaxCharsetNameLength) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // The range test comes first, so strchr is not asked for NUL, which it would find at the end
    // of the list.
    if (c <= 0x20 || c >= 0x7F || std::strchr("()<>@,;:\"/[]?.=\\", c)) return false;
  }
  return true;
}

}  // namespace

bool encodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text,
                size_t length) {
  // Null text passes only with length 0, which is what the overload below sends for it.
  if (!output || (!text && length)) return false;
  std::string bytes;
  encodeUnits(cache, charset, text, length, &bytes);
  return writeBytes(output, bytes.data(), bytes.size());
}

bool encodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text) {
  return encodeText(cache, charset, output, text, text ? wlen(text) : 0);
}

bool urlEncodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text,
                   size_t length) {
  if (!output || !text || length == 0) return false;
  std::string bytes;
  encodeUnits(cache, charset, text, length, &bytes);
  static const char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  // Room for the worst case, where each byte becomes three characters.
  escaped.reserve(bytes.size() * 3);
  for (unsigned char b : bytes) {
    if (isUrlSafe(b)) {
      escaped += char(b);
    } else if (b == ' ') {
      escaped += '+';
    } else {
      escaped += '%';
      // Byte 0xE9 gives "%E9": the high half 14 picks "E", the low half 9 picks "9".
      escaped += kHex[b >> 4];
      escaped += kHex[b & 15];
    }
  }
  return writeBytes(output, escaped.data(), escaped.size());
}

bool urlEncodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text) {
  return urlEncodeText(cache, charset, output, text, text ? wlen(text) : 0);
}

bool writeEncodedWord(CharsetCache* cache, const char* charset, FILE* output,
                      const WChar* text, size_t length) {
  // The name goes into the word verbatim, so a "?" in it would end the charset field early.
  if (!output || !text || length == 0 || !isMimeToken(charset)) return false;
  std::string bytes;
  encodeUnits(cache, charset, text, length, &bytes);
  std::string word = "=?";
  word += charset;
  word += "?B?";
  base64Encode(bytes.data(), bytes.size(), 0, &word);
  word += "?=";
  return writeBytes(output, word.data(), word.size());
}

bool writeEncodedWord(CharsetCache* cache, const char* charset, FILE* output,
                      const WChar* text) {
  return writeEncodedWord(cache, charset, output, text, text ? wlen(text) : 0);
}
