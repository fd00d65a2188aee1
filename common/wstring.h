// WString: NUL-terminated UTF-16LE text of 16-bit units, allocated with malloc and
// freed by the caller with free(). Narrow text is NUL-terminated bytes. The only two
// conversions between them are the fixed ones below; real charsets live in mq/text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using WChar = char16_t;
using WString = WChar*;

// Owning pointers for malloc'd results, so callers cannot forget free().
struct FreeDeleter { void operator()(void* p) const { std::free(p); } };
using WStringPtr = std::unique_ptr<WChar, FreeDeleter>;
using NarrowPtr = std::unique_ptr<char, FreeDeleter>;

// Fixed conversions. Both write at most n source characters, stop at NUL, append a
// NUL and return the count written (without the NUL). Target must hold n + 1 items.
// narrowToWide: bytes 0x01..0x80 keep their value, 0x81..0xFF become '?'.
// wideToNarrow: units 0x0001..0x007F keep their value, every other unit becomes '?'.
size_t narrowToWide(WChar* target, const char* source, size_t n);
size_t wideToNarrow(char* target, const WChar* source, size_t n);

// Allocating forms: new string or null.
char* narrowDupN(const char* s, size_t n);
char* narrowDup(const char* s);
WChar* wideDupN(const WChar* s, size_t n);
WChar* wideDup(const WChar* s);
WChar* wideFromNarrowN(const char* s, size_t n);
WChar* wideFromNarrow(const char* s);
char* narrowFromWideN(const WChar* s, size_t n);
char* narrowFromWide(const WChar* s);

// 16-bit string operations; comparisons are on unsigned unit values.
size_t wlen(const WChar* s);
WChar* wcopy(WChar* target, const WChar* source);
WChar* wappend(WChar* target, const WChar* source);
WChar* wappendN(WChar* target, const WChar* source, size_t n);  // at most n units
WChar* wcopyN(WChar* target, const WChar* source, size_t n);    // exactly n units + NUL
int wcompare(const WChar* a, const WChar* b);
int wcompareN(const WChar* a, const WChar* b, size_t n);        // exactly n, ignores NUL
int wcompareI(const WChar* a, const WChar* b);
int wcompareNI(const WChar* a, const WChar* b, size_t n);
const WChar* wfindUnit(const WChar* s, WChar unit);
const WChar* wfindText(const WChar* haystack, const WChar* needle);
int wskipBlanks(const WChar* s, int index);                     // -1 at the NUL
void wtoLower(WChar* s);
void wtoUpper(WChar* s);
// One new string from first and a null-terminated list; null when the list is empty
// or the total length is 0.
WChar* wconcatList(const WChar* first, const WChar* const* rest);
// Writes n in base 8, 10 or 16 ("%o", "%d", "%x") and returns units written; other
// bases write nothing and return 0. Target needs room for 24 units.
int wnumberToText(WChar* target, long n, int base);

inline WChar wlowerUnit(WChar c) { return (c >= u'A' && c <= u'Z') ? WChar(c + 32) : c; }
inline WChar wupperUnit(WChar c) { return (c >= u'a' && c <= u'z') ? WChar(c - 32) : c; }

// Narrow helpers.
int narrowCompareNI(const char* a, const char* b, size_t n);
const char* narrowFindTextI(const char* haystack, const char* needle);
int narrowSkipBlanks(const char* s, int index);

// Decimal number at the start (after blanks, optional sign); else 1 for text beginning
// with "true", 0 for "false" (any case). False, out untouched, otherwise.
bool parseIntOrBool(const char* text, int* out);
bool parseIntOrBool(const WChar* text, int* out);

// Copies format into target, passing each "%...letter" conversion (within 15 units)
// with one argument through the C formatter. Target must be large enough; the caller
// bounds it with targetUnits (output is cut there, always NUL-terminated).
size_t formatWide(WChar* target, size_t targetUnits, const WChar* format, ...);

// Convenience for tests and C++ callers.
std::u16string toU16(const char* ascii);
std::string toNarrowString(const WChar* s);  // wideToNarrow of a whole string
