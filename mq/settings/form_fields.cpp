/*
 * Reads form bodies in two ways: parseFormFields splits the whole body into short names and
 * values, while extractMultiLineField picks out one long text and tidies its lines. Both look for
 * separators in the raw bytes before percentByte decodes them, so an encoded "&" (%26) stays part
 * of the value.
 */
#include "mq/settings/form_fields.h"

#include <cstring>
#include "common/ascii.h"
#include "common/wstring.h"
#include "mq/settings/settings_limits.h"

namespace {
// Decodes "%XX" at body[*i]; returns the byte or -1 (then *i is unchanged).
int percentByte(const char* body, size_t length, size_t* i) {
  // Both digits must lie inside the body; a cut-off "%4" or a "%zz" stays as plain characters.
  // "%4A" gives 4 * 16 + 10 = 74.
  if (body[*i] != '%' || *i + 2 >= length) return -1;
  int hi = hexDigitValue(body[*i + 1]), lo = hexDigitValue(body[*i + 2]);
  if (hi < 0 || lo < 0) return -1;
  *i += 2;
  return hi * 16 + lo;
}

bool endsField(char c) { return c == '&' || c == '\r' || c == '\n'; }

// Start of the field "name=" at a field boundary, or npos.
size_t findField(const char* body, size_t length, const char* name) {
  size_t n = std::strlen(name);
  for (size_t at = 0; at + n < length; at++) {
    // Keeps a longer name that merely ends in name from matching.
    if (at > 0 && !endsField(body[at - 1])) continue;
    if (std::memcmp(body + at, name, n) == 0 && body[at + n] == '=') return at + n + 1;
  }
  return std::string::npos;
}
}  // namespace

int FormField::number() const {
  int v = 0;
  return parseIntOrBool(value.c_str(), &v) ? v : 0;
}

std::vector<FormField> parseFormFields(const char* body, size_t length) {
  std::vector<FormField> fields;
  size_t i = 0;
  while (i < length) {
    if (endsField(body[i])) {
      i++;
      continue;
    }
    FormField f;
    bool inValue = false;
    for (; i < length && !endsField(body[i]); i++) {
      char c = body[i];
      if (!inValue) {
        if (c == '=') inValue = true;
        else if (f.name.size() < kMaxFieldName) f.name += c;
        continue;
      }
      // This may move i onto the last hex digit, so c is read before it; the loop's i++ then steps
      // past.
      int b = percentByte(body, length, &i);
      // Browsers send a blank as "+".
      char out = b >= 0 ? char(b) : (c == '+' ? ' ' : c);
      // Bytes over the limit are dropped but still consumed, so the tail is not taken for another
      // field.
      if (f.value.size() < kMaxFieldValue) f.value += out;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

bool extractMultiLineField(const char* body, size_t length, const char* name, std::string* out) {
  size_t i = findField(body, length, name);
  if (i == std::string::npos) return false;
  out->clear();
  bool lineHasText = false;
  for (; i < length && body[i] != '&'; i++) {
    int b = percentByte(body, length, &i);
    unsigned char c;
    if (b >= 0) c = (unsigned char)b;
    else if (body[i] == '+') continue;
    else c = (unsigned char)body[i];
    if (c == '\n') {
      // "a%0D%0A%0D%0Ab" gives "a", CR LF, "b": the empty line vanishes, and a last line without
      // LF gets no CR LF.
      if (lineHasText) *out += "\r\n";
      lineHasText = false;
    } else if (c > 0x20 && c < 0x80) {
      *out += char(c);
      lineHasText = true;
    }
  }
  return true;
}
