// Checks of posted setup-form values and the refusals shown to the user. A refused
// value changes nothing: the setting keeps the value it had before the post.
#pragma once
#include <string>
#include <vector>

enum class RefusalReason {
  kNotANumber,     // not a decimal number
  kNotAPort,       // a number outside 1..65535
  kPortUnusable,   // the POP3 server could not listen there
  kNotAFlag,       // a check box value other than 0, 1, true or false
  kNotHostPort,    // a proxy address that is not host:port
  kTooLong,        // longer than the field may be
  kNotSaved,       // mq.ini could not be written
  kNoChoice,       // a list index that names no entry
};

struct FormRefusal {
  std::string field;  // the form field's name
  std::string value;  // as posted (decoded)
  RefusalReason reason;
};

using FormRefusals = std::vector<FormRefusal>;

// Only digits, 1 to 65535 ("0110" is 110); false for anything else.
bool parsePortValue(const std::string& text, int* port);
// Only digits, at most nine of them, optionally after one "-".
bool parseNumberValue(const std::string& text, int* number);
// "0", "1", "true" or "false" (any case).
bool parseFlagValue(const std::string& text, int* flag);
// host:port: a host of letters, digits, "-", "." and "_" (or an IPv4 address), one
// colon, a port per parsePortValue.
bool isHostPort(const std::string& text);

// One line of text telling what was refused and why, in the language of the code
// ("ja", else English); the value is HTML-escaped.
std::string refusalLine(const FormRefusal& refusal, const char* language);
