/*
 * Provides the basic operations on 8-bit and 16-bit NUL-terminated text: conversion, copying,
 * comparison, searching, number parsing and bounded formatting. The allocating functions reserve n
 * items plus the NUL and let a converter or memcpy fill them; forms without a length measure the
 * text and call the forms with one. Wide case folding covers the ASCII letters alone, while the
 * narrow comparisons use toupper. Number parsing and formatting pass through narrow buffers,
 * because the C library routines behind them work on char text.
 */
#include "common/wstring.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "common/ascii.h"

size_t narrowToWide(WChar* target, const char* source, size_t n) {
  size_t i = 0;
  // i < n is tested before source[i] is read, so source may be a block of n bytes without a NUL.
  for (; i < n && source[i]; ++i) {
    unsigned char b = static_cast<unsigned char>(source[i]);
    target[i] = b <= 0x80 ? WChar(b) : WChar(u'?');
  }
  target[i] = 0;
  return i;
}

size_t wideToNarrow(char* target, const WChar* source, size_t n) {
  size_t i = 0;
  // The limit is one lower than in narrowToWide: 0x80 survives the way to wide text and becomes
  // '?' on the way back.
  for (; i < n && source[i]; ++i) target[i] = source[i] < 0x80 ? char(source[i]) : '?';
  target[i] = 0;
  return i;
}

// Copies exactly n bytes, NULs included, so s must have n readable bytes. The converting forms
// stop at a NUL instead.
char* narrowDupN(const char* s, size_t n) {
  char* r = static_cast<char*>(std::malloc(n + 1));
  if (!r) return nullptr;
  std::memcpy(r, s, n);
  r[n] = 0;
  return r;
}

char* narrowDup(const char* s) { return narrowDupN(s, std::strlen(s)); }

WChar* wideDupN(const WChar* s, size_t n) {
  // Two bytes per unit and two for the NUL: 3 units take 8 bytes.
  WChar* r = static_cast<WChar*>(std::malloc(2 * n + 2));
  if (!r) return nullptr;
  std::memcpy(r, s, 2 * n);
  r[n] = 0;
  return r;
}

WChar* wideDup(const WChar* s) { return wideDupN(s, wlen(s)); }

WChar* wideFromNarrowN(const char* s, size_t n) {
  WChar* r = static_cast<WChar*>(std::malloc(2 * n + 2));
  if (!r) return nullptr;
  narrowToWide(r, s, n);
  return r;
}

WChar* wideFromNarrow(const char* s) { return wideFromNarrowN(s, std::strlen(s)); }

char* narrowFromWideN(const WChar* s, size_t n) {
  char* r = static_cast<char*>(std::malloc(n + 1));
  if (!r) return nullptr;
  wideToNarrow(r, s, n);
  return r;
}

char* narrowFromWide(const WChar* s) { return narrowFromWideN(s, wlen(s)); }

size_t wlen(const WChar* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

WChar* wcopy(WChar* target, const WChar* source) {
  WChar* t = target;
  // The assignment is the loop condition, so the NUL is copied before the loop ends.
  while ((*t++ = *source++)) {}
  return target;
}

WChar* wappend(WChar* target, const WChar* source) {
  wcopy(target + wlen(target), source);
  return target;
}

// target needs room for its present text, up to n more units and the NUL.
WChar* wappendN(WChar* target, const WChar* source, size_t n) {
  WChar* t = target + wlen(target);
  size_t i = 0;
  for (; i < n && source[i]; ++i) t[i] = source[i];
  t[i] = 0;
  return target;
}

WChar* wcopyN(WChar* target, const WChar* source, size_t n) {
  // memmove allows source and target to overlap, as when text is shifted within one buffer.
  std::memmove(target, source, 2 * n);
  target[n] = 0;
  return target;
}

int wcompare(const WChar* a, const WChar* b) {
  // Testing *a is enough: if b ends first the units differ, and if both end *a is 0.
  while (*a && *a == *b) { ++a; ++b; }
  return int(*a) - int(*b);
}

// Equal NULs do not end the comparison, so both sides must be readable for n units or up to the
// first difference.
int wcompareN(const WChar* a, const WChar* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return int(a[i]) - int(b[i]);
  return 0;
}

int wcompareI(const WChar* a, const WChar* b) {
  while (*a && wupperUnit(*a) == wupperUnit(*b)) { ++a; ++b; }
  return int(wupperUnit(*a)) - int(wupperUnit(*b));
}

int wcompareNI(const WChar* a, const WChar* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    WChar x = wupperUnit(a[i]), y = wupperUnit(b[i]);
    if (x != y) return int(x) - int(y);
  }
  return 0;
}

const WChar* wfindUnit(const WChar* s, WChar unit) {
  for (; *s; ++s)
    if (*s == unit) return s;
  // Searching for unit 0 gives the address of the terminator.
  return unit == 0 ? s : nullptr;
}

// An empty haystack gives null even for an empty needle; otherwise an empty needle matches at the
// start.
const WChar* wfindText(const WChar* haystack, const WChar* needle) {
  if (!*haystack) return nullptr;
  size_t n = wlen(needle);
  // Near the end the needle may be longer than the text left. It has no NUL among its n units, so
  // wcompareN stops at the haystack's terminator.
  for (const WChar* p = haystack; *p; ++p)
    if (wcompareN(p, needle, n) == 0) return p;
  return n == 0 ? haystack : nullptr;
}

// The result is an index into s, not the number of blanks skipped: "  ab" from index 1 gives 2.
int wskipBlanks(const WChar* s, int index) {
  while (s[index] && isHtmlSpace(s[index])) ++index;
  return s[index] ? index : -1;
}

void wtoLower(WChar* s) { for (; *s; ++s) *s = wlowerUnit(*s); }
void wtoUpper(WChar* s) { for (; *s; ++s) *s = wupperUnit(*s); }

WChar* wconcatList(const WChar* first, const WChar* const* rest) {
  if (!rest || !rest[0]) return nullptr;
  // Measured first so that one allocation holds everything: "ab" with "c" and "de" makes 5 units,
  // 12 bytes.
  size_t total = wlen(first);
  for (const WChar* const* p = rest; *p; ++p) total += wlen(*p);
  if (total == 0) return nullptr;
  WChar* r = static_cast<WChar*>(std::malloc(2 * total + 2));
  if (!r) return nullptr;
  wcopy(r, first);
  for (const WChar* const* p = rest; *p; ++p) wappend(r, *p);
  return r;
}

int wnumberToText(WChar* target, long n, int base) {
  // Octal and hex show n as unsigned, so -1 in base 16 gives a row of f digits; base 10 keeps the
  // sign.
  const char* fmt = base == 8 ? "%lo" : base == 10 ? "%ld" : base == 16 ? "%lx" : nullptr;
  if (!fmt) return 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return int(narrowToWide(target, buf, sizeof buf));
}

int narrowCompareNI(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    int x = std::toupper(static_cast<unsigned char>(a[i]));
    int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
    // Both texts end here, so unlike in wcompareNI, n may exceed their lengths.
    if (!x) return 0;
  }
  return 0;
}

const char* narrowFindTextI(const char* haystack, const char* needle) {
  if (!*haystack) return nullptr;
  size_t n = std::strlen(needle);
  for (const char* p = haystack; *p; ++p)
    if (narrowCompareNI(p, needle, n) == 0) return p;
  return n == 0 ? haystack : nullptr;
}

int narrowSkipBlanks(const char* s, int index) {
  while (s[index] && isHtmlSpace(s[index])) ++index;
  return s[index] ? index : -1;
}

bool parseIntOrBool(const char* text, int* out) {
  const char* p = text;
  while (isHtmlSpace(*p)) ++p;
  const char* digits = p;
  if (*digits == '+' || *digits == '-') ++digits;
  if (*digits >= '0' && *digits <= '9') {
    long long v = std::strtoll(p, nullptr, 10);
    // Clamps before narrowing to int: "-3000000000" gives -2147483648.
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    *out = int(v);
    return true;
  }
  // Compared from text, not from p, so " true" is refused although " 1" is accepted. As a prefix
  // match, "TRUE1" gives 1.
  if (narrowCompareNI(text, "true", 4) == 0) { *out = 1; return true; }
  if (narrowCompareNI(text, "false", 5) == 0) { *out = 0; return true; }
  return false;
}

// Units from 0x80 up become '?' and so end a number. A failed allocation returns false.
bool parseIntOrBool(const WChar* text, int* out) {
  NarrowPtr narrow(narrowFromWide(text));
  return narrow && parseIntOrBool(narrow.get(), out);
}

// "%s" takes a narrow const char*, not wide text; f, g and e take a double, and other letters take
// an int. Callers must pass exactly these types, since va_arg cannot check them.
size_t formatWide(WChar* target, size_t targetUnits, const WChar* format, ...) {
  if (targetUnits == 0) return 0;
  va_list args;
  va_start(args, format);
  size_t out = 0;
  // Keeps one unit free for the NUL and drops what does not fit; later conversions still run and
  // take their arguments.
  auto put = [&](WChar c) { if (out + 1 < targetUnits) target[out++] = c; };
  for (size_t i = 0; format[i];) {
    if (format[i] != u'%') { put(format[i++]); continue; }
    size_t end = 0;
    // The first letter ends the conversion: for "%02x" end is i + 3, the spec has 4 units, and 10
    // prints as "0a".
    for (size_t k = 1; k <= 15 && format[i + k]; ++k)
      if (isAsciiLetter(format[i + k])) { end = i + k; break; }
    // A '%' with no letter in the next 15 units is copied as plain text.
    if (!end) { put(format[i++]); continue; }
    // The longest spec is the '%' plus 15 units and a NUL, 17 in all.
    char spec[20];
    wideToNarrow(spec, format + i, end - i + 1);
    // One conversion yields at most 255 characters; snprintf cuts the rest.
    char buf[256];
    // One argument per conversion; the program formats integers ("%02x", "%d").
    WChar last = format[end];
    if (last == u's') std::snprintf(buf, sizeof buf, spec, va_arg(args, const char*));
    else if (last == u'f' || last == u'g' || last == u'e') std::snprintf(buf, sizeof buf, spec, va_arg(args, double));
    else std::snprintf(buf, sizeof buf, spec, va_arg(args, int));
    for (const char* p = buf; *p; ++p) {
      unsigned char b = static_cast<unsigned char>(*p);
      put(b <= 0x80 ? WChar(b) : WChar(u'?'));
    }
    i = end + 1;
  }
  target[out] = 0;
  va_end(args);
  return out;
}

// Bytes from 0x80 up keep their value as units, where narrowToWide makes those above 0x80 '?'.
std::u16string toU16(const char* ascii) {
  std::u16string r;
  for (; *ascii; ++ascii) r += WChar(static_cast<unsigned char>(*ascii));
  return r;
}

std::string toNarrowString(const WChar* s) {
  std::string r;
  for (; *s; ++s) r += *s < 0x80 ? char(*s) : '?';
  return r;
}
