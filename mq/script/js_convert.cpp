// Kind conversions as JavaScript defines them.
#include "mq/script/js_convert.h"

#include "mq/script/js_builtins.h"

#include <charconv>
#include <climits>
#include <string>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include "common/ascii.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_constants.h"
#include "mq/script/js_object.h"

namespace {

// White space and line ends that ToNumber trims from both ends.
bool isJSSpace(WChar c) {
  return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 0xA0 ||
         c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

int hexDigit(WChar c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool isDigit(WChar c) { return c >= u'0' && c <= u'9'; }

// The decimal literal grammar over s[0..n): the whole text or nothing.
bool decimalText(const WChar* s, size_t n, std::string* out) {
  // digits counts both sides of the point, so "5." and ".5" pass while "." and a lone sign fail.
  size_t i = 0, digits = 0;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) i++;
  while (i < n && isDigit(s[i])) { i++; digits++; }
  if (i < n && s[i] == u'.') {
    i++;
    while (i < n && isDigit(s[i])) { i++; digits++; }
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    i++;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) i++;
    // An exponent mark needs a digit after it, so "1e" and "1e+" are refused whole;
    // parseFloatPrefix then backs off to "1".
    if (i >= n || !isDigit(s[i])) return false;
    while (i < n && isDigit(s[i])) i++;
  }
  if (i != n) return false;
  out->assign(n, '\0');
  // The grammar has admitted only ASCII units by now, so narrowing each one to char loses nothing.
  for (size_t k = 0; k < n; k++) (*out)[k] = char(s[k]);
  return true;
}

double stringToNumber(const WChar* s, size_t n) {
  while (n > 0 && isJSSpace(s[0])) { s++; n--; }
  while (n > 0 && isJSSpace(s[n - 1])) n--;
  // Blank text is 0 here, whereas the parse functions give NaN for it.
  if (n == 0) return 0;
  // n > 2 asks for a digit after the prefix: "0x" alone falls through to decimalText, which stops
  // at the x and yields NaN. A signed "-0x10" ends the same way.
  if (n > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
    double v = 0;
    for (size_t i = 2; i < n; i++) {
      int d = hexDigit(s[i]);
      if (d < 0) return NAN;
      // "0x1F" goes 1, then 1 * 16 + 15 = 31. The sum is a double, so long text loses low digits
      // instead of wrapping.
      v = v * 16 + d;
    }
    return v;
  }
  size_t sign = (s[0] == u'+' || s[0] == u'-') ? 1 : 0;
  static const WChar kInf[] = u"Infinity";
  // The length test comes first so that memcmp stays inside the text; 16 bytes are the 8 two-byte
  // units.
  if (n - sign == 8 && std::memcmp(s + sign, kInf, 16) == 0)
    return s[0] == u'-' ? -INFINITY : INFINITY;
  std::string text;
  // The grammar check must precede strtod, which would itself accept spellings such as "inf" and
  // "nan".
  if (!decimalText(s, n, &text)) return NAN;
  return std::strtod(text.c_str(), nullptr);
}

WChar* dupNarrow(const char* s) { return wideFromNarrow(s); }

// A value's text for the parse functions, with leading white space skipped.
std::u16string parseText(const JSNode* node) {
  std::u16string text;
  // A null node has no text, so t stays empty and both parse functions return NaN.
  if (node && isTextKind(node)) {
    text.assign(nodeText(node), nodeTextUnits(node));
  } else if (WChar* w = toText(node)) {
    text = w;
    std::free(w);
  }
  size_t i = 0;
  while (i < text.size() && isJSSpace(text[i])) i++;
  return text.substr(i);
}

}  // namespace

double parseFloatPrefix(const JSNode* node) {
  std::u16string t = parseText(node);
  size_t sign = !t.empty() && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
  // compare looks at no more than 8 units after the sign, so text following "Infinity" is ignored.
  if (t.compare(sign, 8, u"Infinity") == 0) return t[0] == u'-' ? -INFINITY : INFINITY;
  // The longest prefix that is a decimal literal.
  for (size_t n = t.size(); n > sign; n--) {
    std::string text;
    // Prefixes are tried from the longest down: "3.14px" fails at 6 and 5 units and succeeds at 4
    // with 3.14.
    if (decimalText(t.data(), n, &text)) return std::strtod(text.c_str(), nullptr);
  }
  return NAN;
}

double parseIntPrefix(const JSNode* node, int radix) {
  std::u16string t = parseText(node);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  // The prefix is skipped only for radix 0 or 16. With radix 10, "0x1F" reads the 0, stops at x
  // and gives 0.
  if ((radix == 0 || radix == 16) && i + 1 < t.size() && t[i] == u'0' &&
      (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    i += 2;
    radix = 16;
  }
  if (radix == 0) radix = 10;
  if (radix < 2 || radix > 36) return NAN;
  double v = 0;
  size_t start = i;
  for (; i < t.size(); i++) {
    WChar c = t[i];
    // 99 exceeds the largest radix, 36, so a unit that is neither digit nor letter ends the
    // number.
    int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'z' ? c - u'a' + 10
          : c >= u'A' && c <= u'Z' ? c - u'A' + 10 : 99;
    if (d >= radix) break;
    v = v * radix + d;
  }
  // start lies after the sign and the 0x prefix, so "-" and "0x" count as having no digits.
  if (i == start) return NAN;
  return negative ? -v : v;
}

void formatNumber(double v, char* out) {
  if (std::isnan(v)) { std::strcpy(out, "NaN"); return; }
  // Negative zero equals 0 as well, so it prints without a sign.
  if (v == 0) { std::strcpy(out, "0"); return; }
  if (std::isinf(v)) { std::strcpy(out, v < 0 ? "-Infinity" : "Infinity"); return; }
  char sci[32];
  auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(v), std::chars_format::scientific);
  *r.ptr = 0;
  // sci is "d[.ddd]e[+-]xx": the shortest digits and the exponent.
  char digits[24];
  int k = 0;
  const char* p = sci;
  for (; *p && *p != 'e'; p++)
    if (*p != '.') digits[k++] = *p;
  // n is where the decimal point falls within the digits: 1234.5 is "1.2345e+03", giving k = 5 and
  // n = 4.
  int n = std::atoi(p + 1) + 1;
  std::string s = v < 0 ? "-" : "";
  // Whole numbers are padded with zeros: 100 has k = 1 and n = 3, so "1" gains two. 1e21 has n =
  // 22 and takes the exponent form.
  if (k <= n && n <= 21) {
    s.append(digits, size_t(k));
    s.append(size_t(n - k), '0');
  } else if (0 < n && n <= 21) {
    s.append(digits, size_t(n));
    s += '.';
    s.append(digits + n, size_t(k - n));
  } else if (-6 < n && n <= 0) {
    s += "0.";
    // 0.00015 has digits "15" and n = -3, so three zeros follow "0.". At 1.5e-7 n is -6 and the
    // exponent form takes over.
    s.append(size_t(-n), '0');
    s.append(digits, size_t(k));
  } else {
    s += digits[0];
    if (k > 1) {
      s += '.';
      s.append(digits + 1, size_t(k - 1));
    }
    s += 'e';
    s += n - 1 >= 0 ? '+' : '-';
    s += std::to_string(std::abs(n - 1));
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
}

bool isNumberKind(const JSNode* n) {
  return n->kind == JSK_INTEGER || n->kind == JSK_NUMBER || n->kind == JSK_NAN ||
         n->kind == JSK_INFINITY;
}

namespace {

constexpr int kMaxTextDepth = 16;   // arrays inside arrays joined at most this deep
const WChar kArrayClass[] = u"Array";

bool isArrayKind(const JSNode* node) {
  const WChar* name = node->kind >= JSK_FIRST_CLASS ? classNameOf(node->kind) : nullptr;
  return name && wcompare(name, kArrayClass) == 0;
}

const JSNode* followed(const JSNode* n) {
  // The hop limit ends the walk even when references form a ring.
  for (int hops = 0; n && n->kind == JSK_REFERENCE && hops < kMaxTextDepth; hops++) n = referencedNode(n);
  return n;
}

WChar* textAt(const JSNode* node, int depth);

// An array's text is its elements' texts joined by commas, as Array.prototype.toString.
WChar* arrayText(const JSNode* array, int depth) {
  int64_t length = 0;
  // The length is the highest index plus one, so gaps count; 64 bits keep the addition from
  // overflowing at the largest index.
  for (const JSNode* c = array->firstChild; c; c = c->next)
    if (c->nameHash == 0 && c->index >= 0 && int64_t(c->index) + 1 > length) length = int64_t(c->index) + 1;
  std::u16string out;
  // The size test bounds the work for a sparse array, where each missing element still adds a
  // comma.
  for (int64_t i = 0; i < length && out.size() <= kMaxStringUnits; i++) {
    if (i) out += u',';
    const JSNode* e = followed(findByIndex(array, int32_t(i)));
    // Missing, undefined and null elements leave just their comma: [1, null, 2] gives "1,,2". The
    // depth test ends the recursion for an array that contains itself.
    if (!e || isNullOrUndefined(e) || depth >= kMaxTextDepth) continue;
    if (WChar* t = textAt(e, depth + 1)) {
      out += t;
      std::free(t);
    }
  }
  return wideDupN(out.data(), out.size());
}

}  // namespace

WChar* toText(const JSNode* node) { return textAt(node, 0); }

namespace {

WChar* textAt(const JSNode* node, int depth) {
  if (!node) return nullptr;
  if (isArrayKind(node)) return arrayText(node, depth);
  char buffer[kNumberTextSize];
  switch (node->kind) {
    case JSK_UNDEFINED: return dupNarrow("undefined");
    case JSK_NULL: return dupNarrow("null");
    case JSK_INTEGER:
      std::snprintf(buffer, sizeof buffer, "%d", nodeInt(node));
      return dupNarrow(buffer);
    case JSK_STRING:
    case JSK_TEXT: return wideDupN(nodeText(node), nodeTextUnits(node));
    case JSK_NAN: return dupNarrow("NaN");
    // An infinity node keeps only its sign, as an integer payload.
    case JSK_INFINITY: return dupNarrow(nodeInt(node) < 0 ? "-Infinity" : "Infinity");
    case JSK_BOOLEAN: return dupNarrow(nodeInt(node) ? "true" : "false");
    case JSK_NUMBER:
      formatNumber(nodeDouble(node), buffer);
      return dupNarrow(buffer);
    default: break;
  }
  if (isRegExp(node)) return regexpTextCopy(node);
  // A class may decline by returning null; the built-in text and then "[object Name]" are tried
  // next.
  if (const JSObject* cls = node->kind >= JSK_FIRST_CLASS ? classOfKind(node->kind) : nullptr)
    if (WChar* own = cls->instanceText(node)) return own;
  std::u16string builtin;
  if (builtinObjectText(node, &builtin)) return wideDupN(builtin.data(), builtin.size());
  const WChar* name = classNameOf(node->kind);
  if (!name) return nullptr;
  std::u16string text = u"[object " + std::u16string(name) + u"]";
  return wideDupN(text.data(), text.size());
}

}  // namespace

double toNumberValue(const JSNode* node) {
  if (!node) return NAN;
  switch (node->kind) {
    case JSK_INTEGER:
    case JSK_BOOLEAN: return nodeInt(node);
    case JSK_NULL: return 0;
    case JSK_NUMBER: return nodeDouble(node);
    case JSK_INFINITY: return nodeInt(node) < 0 ? -INFINITY : INFINITY;
    case JSK_STRING:
    case JSK_TEXT: return stringToNumber(nodeText(node), nodeTextUnits(node));
    default: {
      double own;
      // Kinds without a case, undefined and NaN among them, are NaN unless builtinObjectNumber
      // supplies a number; own is read only when it reports success.
      return builtinObjectNumber(node, &own) ? own : NAN;
    }
  }
}

bool toNumber(const JSNode* node, double* out) {
  *out = toNumberValue(node);
  return !std::isnan(*out);
}

bool toInteger(const JSNode* node, int32_t* out) {
  if (node && (node->kind == JSK_INTEGER || node->kind == JSK_BOOLEAN)) {
    *out = nodeInt(node);
    return true;
  }
  double d = toNumberValue(node);
  // On NaN, out is left unwritten.
  if (std::isnan(d)) return false;
  // The clamp that follows comes before the cast because converting an out-of-range double to
  // int32_t is undefined in C++. Infinity becomes INT32_MAX here, but 0 in toInt32.
  d = std::trunc(d);
  *out = d <= -2147483648.0 ? INT32_MIN : d >= 2147483647.0 ? INT32_MAX : int32_t(d);
  return true;
}

int32_t doubleToInt32(double v) {
  if (!std::isfinite(v)) return 0;
  if (v >= -2147483648.0 && v <= 2147483647.0) return int32_t(v);
  // Out-of-range values wrap: 4294967297 becomes 1, and 3000000000 becomes -1294967296 through the
  // unsigned cast.
  double m = std::fmod(std::trunc(v), 4294967296.0);
  // fmod keeps the sign of its dividend, so a negative remainder is moved into 0..2^32 first:
  // -3000000000 becomes 1294967296.
  if (m < 0) m += 4294967296.0;
  return int32_t(uint32_t(m));
}

int32_t toInt32(const JSNode* node) {
  if (node && node->kind == JSK_INTEGER) return nodeInt(node);
  return doubleToInt32(toNumberValue(node));
}

// The same 32 bits read as unsigned: -1 becomes 4294967295.
uint32_t toUint32(const JSNode* node) { return uint32_t(toInt32(node)); }

bool truthValue(const JSNode* node) {
  if (!node) return false;
  switch (node->kind) {
    case JSK_UNDEFINED:
    case JSK_NULL:
    case JSK_NAN: return false;
    case JSK_INTEGER:
    case JSK_BOOLEAN: return nodeInt(node) != 0;
    case JSK_STRING: return node->length != 0;
    case JSK_NUMBER: {
      double v = nodeDouble(node);
      // v == v is false only for NaN, which a number node might hold without having the NaN kind.
      return v == v && v != 0.0;
    }
    // Infinity and objects end here, so even an empty array is true.
    default: return true;
  }
}
