// $NAME expansion of page templates, fed in blocks: a name is upper-case letters,
// digits and "_", at most 63 of them, and may run across block boundaries.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include "mq/settings/settings_limits.h"

struct TemplateExpander {
  // Sends bytes on; false stops the expansion (the peer went away).
  std::function<bool(const char* data, size_t length)> send;
  // The text of a variable; an unknown name gives "".
  std::function<std::string(const char* name)> variable;

  // False once a send failed.
  bool feed(const char* data, size_t length);
  // A name still open at the end of the file is dropped.
  void finish() { inName_ = false; nameLength_ = 0; }

 private:
  bool endName(bool expand);
  bool inName_ = false;
  size_t nameLength_ = 0;
  char name_[kMaxVariableName + 1] = {};
};

// Expands the template file at path through send; false when it cannot be opened
// (nothing is sent then) or a send failed.
bool expandTemplateFile(const char* path, TemplateExpander& expander);
