// Code generation: the syntax tree becomes a bytecode image. Every intermediate value
// lives in a temporary register of the current scope; names are resolved by the
// machine at run time. Constructs the machine cannot express are diagnosed.
#pragma once
#include <cstdint>
#include <vector>
#include "sxc/ast.h"
#include "sxc/diagnostic.h"

namespace sxc {

bool generateImage(const Ast& ast, std::vector<uint8_t>* image, Diagnostic* diag);

}  // namespace sxc
