// Conversions between value kinds as JavaScript defines them: ToNumber reads the whole
// string (decimal, hexadecimal, Infinity; blank is 0), ToString prints the shortest form
// that reads back as the same number, ToInt32/ToUint32 wrap modulo 2^32.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/wstring.h"
#include "mq/script/js_node.h"

WChar* toText(const JSNode* node);            // malloc'd; null when there is no text
double toNumberValue(const JSNode* node);     // NaN when the value has no number
bool toNumber(const JSNode* node, double* out);   // false when the number is NaN
// Truncated and clamped to 32 bits; false when the number is NaN.
bool toInteger(const JSNode* node, int32_t* out);
int32_t toInt32(const JSNode* node);          // undefined, NaN and Infinity are 0
uint32_t toUint32(const JSNode* node);
int32_t doubleToInt32(double v);
bool truthValue(const JSNode* node);          // null counts as false
// A number as ToString writes it, into out (at least kNumberTextSize bytes).
constexpr size_t kNumberTextSize = 40;
void formatNumber(double v, char* out);
// parseFloat and parseInt: the number at the start of a string (NaN when none).
double parseFloatPrefix(const JSNode* node);
double parseIntPrefix(const JSNode* node, int radix);   // radix 0: 10, or 16 after 0x
// Kind classes as the comparisons see them.
bool isNumberKind(const JSNode* n);
// Inline: every operator asks it of both operands.
inline bool isObjectKind(const JSNode* n) {
  return n->kind == JSK_FUNCTION || n->kind == JSK_SCOPE || n->kind >= JSK_FIRST_CLASS;
}
// The two values that have no members: reading one of theirs is a TypeError.
inline bool isNullOrUndefined(const JSNode* n) { return n->kind == JSK_UNDEFINED || n->kind == JSK_NULL; }
