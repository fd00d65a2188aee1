// Posted form bodies: fields name=value separated by "&" (CR, LF and the end of the
// body also end a field), and the multi-line text fields of the setup pages.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct FormField {
  std::string name;   // at most kMaxFieldName characters, not decoded
  std::string value;  // "%XX" and "+" decoded, at most kMaxFieldValue bytes
  // parseIntOrBool of the value; 0 when it reads as neither number nor true/false.
  int number() const;
};

std::vector<FormField> parseFormFields(const char* body, size_t length);

// A multi-line field: the value of the field called name, "%XX" decoded, "+" and
// every byte from 0x00 to 0x20 other than LF and from 0x80 up dropped, each LF that
// ends a non-empty line written as CR LF. False when the field is absent.
bool extractMultiLineField(const char* body, size_t length, const char* name, std::string* out);
