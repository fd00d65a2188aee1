// Small facts about syntax-tree nodes that both halves of expression code use.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include "mq/script/js_opcodes.h"
#include "sxc/ast.h"

namespace sxc {

inline bool isPure(const Node* n) {
  switch (n->kind) {
    case NodeKind::Number: case NodeKind::String: case NodeKind::True:
    case NodeKind::False: case NodeKind::Null: case NodeKind::This: case NodeKind::Name:
    case NodeKind::FunctionExpr:
      return true;
    default:
      return false;
  }
}

// True when n certainly gives a string (with our own rule for '+' below).
inline bool isStaticString(const Node* n) {
  if (n->kind == NodeKind::String) return true;
  if (n->kind == NodeKind::Unary) return n->op == Tok::Typeof;
  if (n->kind == NodeKind::Binary && n->op == Tok::Plus)
    return isStaticString(n->a) || isStaticString(n->b);
  return false;
}

inline bool isUndefinedName(const Node* n) {
  return n->kind == NodeKind::Name && n->text == u"undefined";
}

inline uint8_t arithmeticOpcode(Tok op) {
  switch (op) {
    case Tok::Plus: case Tok::PlusAssign: return OP_ADD;
    case Tok::Minus: case Tok::MinusAssign: return OP_SUB;
    case Tok::Star: case Tok::StarAssign: return OP_MUL;
    case Tok::Slash: case Tok::SlashAssign: return OP_DIV;
    case Tok::Percent: case Tok::PercentAssign: return OP_MOD;
    case Tok::Amp: case Tok::AmpAssign: return OP_AND;
    case Tok::Pipe: case Tok::PipeAssign: return OP_OR;
    case Tok::Caret: case Tok::CaretAssign: return OP_XOR;
    case Tok::Shl: case Tok::ShlAssign: return OP_SHL;
    case Tok::Shr: case Tok::ShrAssign: return OP_SHR;
    case Tok::UShr: case Tok::UShrAssign: return OP_USHR;
    default: return OP_NOP;
  }
}

// True when evaluating n may assign to the variable called name (x = ..., x++), not
// counting nested functions or calls.
inline bool assignsName(const Node* n, const std::u16string& name) {
  std::vector<const Node*> todo{n};
  while (!todo.empty()) {
    const Node* k = todo.back();
    todo.pop_back();
    if (!k || k->kind == NodeKind::FunctionExpr) continue;
    if ((k->kind == NodeKind::Assign || k->kind == NodeKind::Update) && k->a &&
        k->a->kind == NodeKind::Name && k->a->text == name)
      return true;
    for (const Node* c : {k->a, k->b, k->c, k->d}) todo.push_back(c);
    todo.insert(todo.end(), k->list.begin(), k->list.end());
  }
  return false;
}

inline bool fitsInteger(double v) {
  return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0 && v == std::floor(v) &&
         !(v == 0 && std::signbit(v));
}

}  // namespace sxc
