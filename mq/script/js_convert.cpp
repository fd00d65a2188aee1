// Kind conversions. Strings are read like a C scan of their start: "%f" into a
// single-precision float, or "%d"; only decimal forms are read.
#include "mq/script/js_convert.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "common/ascii.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_object.h"

namespace {

constexpr size_t kNumberTextRoom = 400;   // "%f" of the largest double fits

// The node's string as narrow text, when it holds 1 to kMaxScanChars characters.
bool scanText(const JSNode* node, char* buffer) {
  if (node->kind != JSK_STRING) return false;
  size_t count = wlen(nodeText(node));
  if (count == 0 || count > size_t(kMaxScanChars)) return false;
  wideToNarrow(buffer, nodeText(node), count);
  return true;
}

bool isTrueFalse(const char* text, int32_t* out) {
  if (narrowCompareNI(text, "true", 5) == 0) { *out = 1; return true; }
  if (narrowCompareNI(text, "false", 6) == 0) { *out = 0; return true; }
  return false;
}

// Length of the decimal float at the start of s (after blanks), 0 when none.
size_t floatPrefix(const char* s) {
  size_t i = 0;
  while (isCSpace(s[i])) i++;
  size_t start = i;
  if (s[i] == '+' || s[i] == '-') i++;
  size_t digits = 0;
  while (isAsciiDigit(s[i])) { i++; digits++; }
  if (s[i] == '.') {
    i++;
    while (isAsciiDigit(s[i])) { i++; digits++; }
  }
  if (digits == 0) return 0;
  if (s[i] == 'e' || s[i] == 'E') {
    size_t j = i + 1;
    if (s[j] == '+' || s[j] == '-') j++;
    if (isAsciiDigit(s[j])) {
      while (isAsciiDigit(s[j])) j++;
      i = j;
    }
  }
  return i > start ? i : 0;
}

bool scanFloat(const char* s, double* out) {
  size_t n = floatPrefix(s);
  if (n == 0) return false;
  char part[kMaxScanChars + 1];
  std::memcpy(part, s, n);
  part[n] = 0;
  float f = std::strtof(part, nullptr);
  *out = double(f);
  return true;
}

bool scanInt(const char* s, int32_t* out) {
  size_t i = 0;
  while (isCSpace(s[i])) i++;
  bool negative = s[i] == '-';
  if (s[i] == '+' || s[i] == '-') i++;
  if (!isAsciiDigit(s[i])) return false;
  int64_t v = 0;
  while (isAsciiDigit(s[i])) {
    if (v <= int64_t(INT32_MAX) + 1) v = v * 10 + (s[i] - '0');
    i++;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  *out = int32_t(v);
  return true;
}

WChar* dupNarrow(const char* s) { return wideFromNarrow(s); }

}  // namespace

WChar* toText(const JSNode* node) {
  if (!node) return nullptr;
  char buffer[kNumberTextRoom];
  switch (node->kind) {
    case JSK_UNDEFINED: return dupNarrow("undefined");
    case JSK_INTEGER:
      std::snprintf(buffer, sizeof buffer, "%d", nodeInt(node));
      return dupNarrow(buffer);
    case JSK_STRING:
    case JSK_TEXT: return wideDupN(nodeText(node), nodeTextUnits(node));
    case JSK_NAN: return dupNarrow("NaN");
    case JSK_INFINITY: return dupNarrow("Infinity");
    case JSK_BOOLEAN: return dupNarrow(nodeInt(node) ? "true" : "false");
    case JSK_NUMBER:
      std::snprintf(buffer, sizeof buffer, "%f", nodeDouble(node));
      return dupNarrow(buffer);
    default: break;
  }
  const WChar* name = classNameOf(node->kind);
  if (!name) return nullptr;
  size_t n = wlen(name);
  WChar* text = static_cast<WChar*>(std::malloc((n + 3) * sizeof(WChar)));
  if (!text) return nullptr;
  text[0] = u'[';
  std::memcpy(text + 1, name, n * sizeof(WChar));
  text[n + 1] = u']';
  text[n + 2] = 0;
  return text;
}

bool toNumber(const JSNode* node, double* out) {
  if (!node) return false;
  char text[kMaxScanChars + 1];
  int32_t flag;
  switch (node->kind) {
    case JSK_INTEGER:
    case JSK_BOOLEAN: *out = nodeInt(node); return true;
    case JSK_NUMBER: *out = nodeDouble(node); return true;
    case JSK_STRING:
      if (!scanText(node, text)) return false;
      if (scanFloat(text, out)) return true;
      if (!isTrueFalse(text, &flag)) return false;
      *out = flag;
      return true;
    default: return false;
  }
}

bool toInteger(const JSNode* node, int32_t* out) {
  if (!node) return false;
  char text[kMaxScanChars + 1];
  switch (node->kind) {
    case JSK_INTEGER:
    case JSK_BOOLEAN: *out = nodeInt(node); return true;
    case JSK_NUMBER: {
      // Truncation toward zero; values with no 32-bit form give INT32_MIN as the
      // processor's conversion does.
      double d = std::trunc(nodeDouble(node));
      *out = (d >= -2147483648.0 && d <= 2147483647.0) ? int32_t(d) : INT32_MIN;
      return true;
    }
    case JSK_STRING:
      if (!scanText(node, text)) return false;
      return scanInt(text, out) || isTrueFalse(text, out);
    default: return false;
  }
}

bool truthValue(const JSNode* node) {
  if (!node) return false;
  switch (node->kind) {
    case JSK_UNDEFINED:
    case JSK_NAN: return false;
    case JSK_INTEGER:
    case JSK_BOOLEAN: return nodeInt(node) != 0;
    case JSK_STRING: return nodeText(node)[0] != 0;
    case JSK_NUMBER: return nodeDouble(node) != 0.0;
    default: return true;
  }
}
