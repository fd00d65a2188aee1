/*
 * Copies template text to send and puts what variable returns in place of $NAME. feed is a small
 * state machine: inName_, nameLength_ and name_ carry an open name from one block to the next,
 * while literal text is sent straight out of the block.
 */
#include "mq/settings/template_expander.h"

#include <cstdio>

namespace {
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

bool TemplateExpander::endName(bool expand) {
  name_[nameLength_] = 0;
  inName_ = false;
  nameLength_ = 0;
  if (!expand) return true;
  std::string text = variable ? variable(name_) : std::string();
  return text.empty() || send(text.data(), text.size());
}

bool TemplateExpander::feed(const char* data, size_t length) {
  size_t runStart = 0;  // start of literal bytes not yet sent
  for (size_t i = 0; i < length; i++) {
    char c = data[i];
    if (inName_) {
      if (isNameChar(c) && nameLength_ < kMaxVariableName) {
        name_[nameLength_++] = c;
        continue;
      }
      // The character that ends a name is sent as text, unless it starts another.
      if (!endName(isNameChar(c) == false)) return false;
      // A 64th name character lands here too: the over-long name is dropped unexpanded and its
      // remaining characters go out as text.
      runStart = i;
      if (c != '$') continue;
    }
    if (c == '$') {
      // In "$A$B" the second "$" ends A and opens B, with no literal bytes to send between them.
      if (i > runStart && !send(data + runStart, i - runStart)) return false;
      inName_ = true;
      nameLength_ = 0;
      runStart = i + 1;
    }
  }
  if (!inName_ && length > runStart) return send(data + runStart, length - runStart);
  return true;
}

bool expandTemplateFile(const char* path, TemplateExpander& expander) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char block[kIoBlock];
  bool ok = true;
  size_t n;
  while (ok && (n = std::fread(block, 1, sizeof block, f)) > 0) ok = expander.feed(block, n);
  std::fclose(f);
  expander.finish();
  return ok;
}
