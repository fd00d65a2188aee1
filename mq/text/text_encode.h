// Writing UTF-16 text in a charset: plain, URL-encoded for form values, and as one MIME
// encoded word for mail headers. Each returns true when everything was written.
#pragma once
#include <cstdio>

#include "common/wstring.h"
#include "mq/text/charset_cache.h"

// The text's bytes in the charset. An empty text writes nothing and succeeds.
bool encodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text,
                size_t length);
bool encodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text);

// The text's bytes in the charset, URL-encoded: ASCII letters, digits, "." and "_" as
// they are, a space as "+", every other byte as "%" and two upper-case hex digits.
// An empty text fails and writes nothing.
bool urlEncodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text,
                   size_t length);
bool urlEncodeText(CharsetCache* cache, const char* charset, FILE* output, const WChar* text);

// "=?<charset>?B?<Base64 of the text's bytes>?=" in one piece, the charset name written
// as given. Fails, writing nothing, for an empty text or a charset name that is not a
// MIME token (empty, too long, or holding blanks, controls or "?", "=" and the like).
bool writeEncodedWord(CharsetCache* cache, const char* charset, FILE* output,
                      const WChar* text, size_t length);
bool writeEncodedWord(CharsetCache* cache, const char* charset, FILE* output,
                      const WChar* text);
