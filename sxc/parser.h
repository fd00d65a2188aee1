// Recursive-descent parser for page JavaScript (ECMAScript 3 with automatic semicolon
// insertion). Produces the tree of ast.h or a diagnostic naming where it stopped.
#pragma once
#include <cstddef>
#include "sxc/ast.h"
#include "sxc/diagnostic.h"

namespace sxc {

// Parses length units of source into ast->root. False with *diag set on error.
bool parseScript(const char16_t* source, size_t length, Ast* ast, Diagnostic* diag);

}  // namespace sxc
