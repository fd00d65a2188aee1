// A compile error: where it was found and what was expected there.
#pragma once
#include <string>

namespace sxc {

struct Diagnostic {
  int line = 0;
  int column = 0;
  std::string message;   // e.g. "expected ';' after expression"
  bool set = false;
};

// Keeps the first error only; later ones are consequences of it.
inline bool fail(Diagnostic* d, int line, int column, std::string message) {
  if (d && !d->set) {
    d->line = line;
    d->column = column;
    d->message = std::move(message);
    d->set = true;
  }
  return false;
}

}  // namespace sxc
