// The syntax tree of one script. Nodes live in an arena owned by the Ast and die
// with it; pointers between nodes are plain and never owning.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "sxc/lexer.h"

namespace sxc {

enum class NodeKind : uint8_t {
  // expressions
  Number, String, Regex, True, False, Null, This, Name, ArrayLit, ObjectLit, Property,
  FunctionExpr, Unary, Update, Binary, Logical, Assign, Conditional, Comma, Call, New,
  Member, Index,
  // statements
  Var, Declarator, ExprStmt, Block, Empty, If, For, ForIn, While, DoWhile, Continue, Break,
  Return, With, Switch, Case, Labelled, Throw, Try, FunctionDecl,
};

struct Node {
  NodeKind kind;
  Tok op = Tok::End;          // operator of Unary, Update, Binary, Logical, Assign
  bool prefix = false;        // Update: ++x rather than x++
  bool numericKey = false;    // Property: key written as a number
  int line = 0;
  int column = 0;
  double number = 0;
  std::u16string text;        // names, string values, labels, function name
  std::u16string flags;       // Regex: its flags
  Node* a = nullptr;          // operands and sub-statements, by kind (see parser.cpp)
  Node* b = nullptr;
  Node* c = nullptr;
  Node* d = nullptr;
  std::vector<Node*> list;    // arguments, elements, statements, cases, declarators
  std::vector<std::u16string> params;
};

class Ast {
 public:
  Node* make(NodeKind kind, int line, int column) {
    nodes_.push_back(std::make_unique<Node>());
    Node* n = nodes_.back().get();
    n->kind = kind;
    n->line = line;
    n->column = column;
    return n;
  }
  Node* root = nullptr;       // a Block of the top-level statements

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace sxc
