/*
 * Turns script text into a syntax tree by recursive descent, working from one current token and at
 * most one token of lookahead. A method that reads a construct starts with its first token current
 * and stops on the first token after it; a null or false result means the parse failed, and
 * callers pass it straight up. Statements call down into expression, which descends through
 * assignment, conditional, binary, unary and postfix to primary, while parentheses, brackets and
 * function bodies lead back up. The noIn flag travels down that path so that a for head can stop
 * at 'in'. Names bound by catch are rewritten in the finished subtree, once its block has been
 * read.
 */
#include "sxc/parser.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>
#include "sxc/codegen_util.h"
#include "sxc/constants.h"
#include "sxc/lexer.h"

namespace sxc {
namespace {

// The name a numeric object-literal key stands for: the number as JavaScript prints it
// ({0x80000000: 1} is the member "2147483648"; fixed notation from 1e-6 up to 1e21).
std::u16string numberKeyText(double v) {
  if (std::isnan(v)) return u"NaN";
  if (std::isinf(v)) return v < 0 ? u"-Infinity" : u"Infinity";
  // Covers negative zero as well, which to_chars would print as "-0" although JavaScript names
  // that member "0".
  if (v == 0) return u"0";
  char buf[64];
  double magnitude = std::fabs(v);
  bool fixed = magnitude >= 1e-6 && magnitude < 1e21;
  // Without a precision to_chars writes the fewest digits that read back as the same double, so
  // 1.5 gives "1.5" and not a long expansion.
  auto r = std::to_chars(buf, buf + sizeof buf, v,
                         fixed ? std::chars_format::fixed : std::chars_format::scientific);
  std::string text(buf, r.ptr);
  // Fixed notation has no 'e' and passes through unchanged. For 1e-7 the buffer holds "1e-07":
  // digits starts at index 3, one '0' is erased, and the last digit is kept, giving "1e-7".
  size_t e = text.find('e');
  if (e != std::string::npos) {
    // to_chars writes e+07 / e-07 where JavaScript writes e+7 / e-7.
    size_t digits = e + 2;
    while (digits + 1 < text.size() && text[digits] == '0') text.erase(digits, 1);
  }
  return std::u16string(text.begin(), text.end());
}

// A quoted key that reads as a canonical integer ("7", "-3") names the same member as the
// number, so {"7": x} is found by o[7].
bool integerKeyText(const std::u16string& text, double* value) {
  // A lone "-" keeps i at 0, so the digit test below rejects it instead of treating it as a sign
  // without digits.
  size_t i = text.size() > 1 && text[0] == u'-' ? 1 : 0;
  size_t digits = text.size() - i;
  // Only the spelling JavaScript itself prints may pass: "0" does, but "007" and "-0" are
  // different member names. The empty test comes first, so text[i] is never read from an empty
  // key. Ten digits at most keep the sum exact in a double.
  if (digits == 0 || digits > 10 || (text[i] == u'0' && (digits > 1 || i == 1))) return false;
  double v = 0;
  for (; i < text.size(); i++) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  *value = text[0] == u'-' ? -v : v;
  // The value has been stored by now even if the range test fails, so callers must go by the
  // result and not by the number.
  return fitsInteger(*value);
}

bool isFunctionNode(const Node* n) {
  return n->kind == NodeKind::FunctionExpr || n->kind == NodeKind::FunctionDecl;
}

// True when fn has a name of its own that hides an outer name: its parameters, its vars and
// inner function declarations, or its own name as a function expression.
bool functionHides(const Node* fn, const std::u16string& name) {
  // Only a function expression's name is visible just inside it; the name of a declaration belongs
  // to the scope around it and hides nothing here.
  if (fn->kind == NodeKind::FunctionExpr && fn->text == name) return true;
  for (const auto& p : fn->params)
    if (p == name) return true;
  // The walk uses its own stack instead of recursion, so a deep tree costs heap and not call
  // stack. It starts from the body's statements, so any function node met below is an inner one.
  std::vector<const Node*> todo(fn->list.begin(), fn->list.end());
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (!n) continue;
    if (n->kind == NodeKind::Declarator && n->text == name) return true;
    // An inner declaration adds its name to this function's scope, but the variables inside an
    // inner function are its own, so its body is not searched.
    if (isFunctionNode(n)) {
      if (n->kind == NodeKind::FunctionDecl && n->text == name) return true;
      continue;
    }
    // Unused child slots are null and are pushed as they are; the test at the top of the loop
    // drops them.
    for (const Node* k : {n->a, n->b, n->c, n->d}) todo.push_back(k);
    todo.insert(todo.end(), n->list.begin(), n->list.end());
  }
  return false;
}

// The caught value lives only in its catch block: the names in the block that mean it are
// given a name of their own, so catching does not overwrite a variable of the same name
// outside the block. Nested functions that declare the name themselves keep theirs.
void renameCaught(Node* block, const std::u16string& from, const std::u16string& to) {
  std::vector<Node*> todo{block};
  while (!todo.empty()) {
    Node* n = todo.back();
    todo.pop_back();
    if (!n) continue;
    // Only Name nodes refer to variables. The e in x.e or in {e: 1} is stored as the text of
    // another node kind and must stay.
    if (n->kind == NodeKind::Name && n->text == from) n->text = to;
    // A function that hides the name is skipped whole, including functions nested in it, because
    // their uses of the name mean the hiding one.
    if (isFunctionNode(n) && functionHides(n, from)) continue;
    for (Node* k : {n->a, n->b, n->c, n->d}) todo.push_back(k);
    todo.insert(todo.end(), n->list.begin(), n->list.end());
  }
}

class Parser {
 public:
  Parser(const char16_t* src, size_t len, Ast* ast, Diagnostic* diag)
      : lexer_(src, len, diag), ast_(ast), diag_(diag) {}

  bool run() {
    if (!advance()) return false;
    Node* root = ast_->make(NodeKind::Block, 1, 1);
    while (tok_.kind != Tok::End) {
      Node* s = statement();
      if (!s) return false;
      root->list.push_back(s);
    }
    // The root is set only after the whole script has been read, so a failed parse never publishes
    // a partial tree here.
    ast_->root = root;
    return true;
  }

 private:
  // Depth guard: outside text must not drive the recursion without bound.
  struct Depth {
    // Each guard counts one level for as long as it is in scope, and the destructor takes it back
    // on every return path. A guarded method must test ok() before it recurses, because ok() is
    // what records the error.
    explicit Depth(Parser* p) : p(p) { p->depth_++; }
    ~Depth() { p->depth_--; }
    bool ok() const {
      return p->depth_ <= kMaxNesting ||
             fail(p->diag_, p->tok_.line, p->tok_.column, "script nested too deeply");
    }
    Parser* p;
  };

  bool advance() {
    // A token fetched by lookahead is used up before the lexer is asked again; otherwise tokens
    // would come out of order.
    if (hasPeek_) {
      tok_ = std::move(peek_);
      hasPeek_ = false;
      return true;
    }
    return lexer_.next(&tok_);
  }
  // Fetches the token after the current one without consuming either. Repeated calls return the
  // same token, and the pointer refers to peek_, so it must not be used after the next advance.
  const Token* lookahead() {
    if (!hasPeek_) {
      if (!lexer_.next(&peek_)) return nullptr;
      hasPeek_ = true;
    }
    return &peek_;
  }
  bool is(Tok k) const { return tok_.kind == k; }
  Node* make(NodeKind k) { return ast_->make(k, tok_.line, tok_.column); }
  Node* make(NodeKind k, const Node* at) { return ast_->make(k, at->line, at->column); }

  std::string found() const {
    std::string s = tokenName(tok_.kind);
    // Names are shown with their text. Kinds after Regex in the enum are keywords and punctuators
    // and get quotes, while descriptions such as the one for a number stay bare.
    if (tok_.kind == Tok::Name) s = "name '" + std::string(tok_.text.begin(), tok_.text.end()) + "'";
    else if (tok_.kind > Tok::Regex && tok_.kind != Tok::End) s = "'" + s + "'";
    return s;
  }
  // Reports the error and passes on the result of fail. Methods that return nodes write
  // "expectedHere(...), nullptr" to report and return null in one statement.
  bool expectedHere(const std::string& what) {
    return fail(diag_, tok_.line, tok_.column, "expected " + what + " but found " + found());
  }
  bool expect(Tok k) {
    if (!is(k)) return expectedHere(std::string("'") + tokenName(k) + "'");
    return advance();
  }
  // Automatic semicolon insertion: a missing ';' is accepted before '}', at the end
  // of the script and after a line end.
  bool semicolon() {
    if (is(Tok::Semicolon)) return advance();
    // Nothing is consumed here: the '}' must remain for the enclosing block, and a token on a new
    // line begins the next statement.
    if (is(Tok::RBrace) || is(Tok::End) || tok_.newlineBefore) return true;
    return expectedHere("';'");
  }
  bool unsupported(const char* what) {
    return fail(diag_, tok_.line, tok_.column, what);
  }

  // ---- statements ----

  Node* statement() {
    // Statements nest through bodies, blocks and labels, so each level is counted here before any
    // of them is read.
    Depth depth(this);
    if (!depth.ok()) return nullptr;
    switch (tok_.kind) {
      // At the start of a statement '{' opens a block and 'function' a declaration; an object
      // literal or function expression can only appear further inside an expression.
      case Tok::LBrace: return block();
      case Tok::Semicolon: { Node* n = make(NodeKind::Empty); return advance() ? n : nullptr; }
      case Tok::Var: { Node* n = varList(false); return n && semicolon() ? n : nullptr; }
      case Tok::If: return ifStatement();
      case Tok::For: return forStatement();
      case Tok::While: return whileStatement();
      case Tok::Do: return doStatement();
      case Tok::Continue: return jumpStatement(NodeKind::Continue);
      case Tok::Break: return jumpStatement(NodeKind::Break);
      case Tok::Return: return returnStatement();
      case Tok::With: return withStatement();
      case Tok::Switch: return switchStatement();
      case Tok::Throw: return throwStatement();
      case Tok::Try: return tryStatement();
      case Tok::Function: return function(NodeKind::FunctionDecl);
      case Tok::Name: {
        // "name :" and an expression that begins with a name look alike until the second token. If
        // it is no colon it stays in peek_, and the expression path picks it up through advance.
        const Token* next = lookahead();
        if (!next) return nullptr;
        if (next->kind == Tok::Colon) return labelled();
        break;
      }
      default: break;
    }
    Node* n = make(NodeKind::ExprStmt);
    n->a = expression(false);
    if (!n->a || !semicolon()) return nullptr;
    return n;
  }

  Node* block() {
    Node* n = make(NodeKind::Block);
    if (!expect(Tok::LBrace)) return nullptr;
    while (!is(Tok::RBrace)) {
      // Checked here so that an unclosed block is reported as a missing '}' and not as a missing
      // expression.
      if (is(Tok::End)) return expectedHere("'}'"), nullptr;
      Node* s = statement();
      if (!s) return nullptr;
      n->list.push_back(s);
    }
    return advance() ? n : nullptr;
  }

  // Reads 'var' and its declarators without the closing ';', because a for head uses the list too.
  // A declarator without an initializer keeps a null.
  Node* varList(bool noIn) {
    Node* n = make(NodeKind::Var);
    if (!advance()) return nullptr;
    do {
      if (!is(Tok::Name)) return expectedHere("variable name"), nullptr;
      Node* d = make(NodeKind::Declarator);
      d->text = tok_.text;
      if (!advance()) return nullptr;
      if (is(Tok::Assign)) {
        if (!advance() || !(d->a = assignment(noIn))) return nullptr;
      }
      n->list.push_back(d);
    } while (is(Tok::Comma) && advance());
    return n;
  }

  Node* condition() {
    if (!expect(Tok::LParen)) return nullptr;
    Node* e = expression(false);
    return e && expect(Tok::RParen) ? e : nullptr;
  }

  Node* ifStatement() {
    Node* n = make(NodeKind::If);
    // In a nested "if (a) if (b) x; else y;" the inner call sees the 'else' first, so it belongs
    // to the nearest if.
    if (!advance() || !(n->a = condition()) || !(n->b = statement())) return nullptr;
    if (is(Tok::Else)) {
      if (!advance() || !(n->c = statement())) return nullptr;
    }
    return n;
  }

  // In a plain loop a is the start, b the test, c the step and d the body, with null for each
  // omitted part of the head. The node becomes ForIn once 'in' is seen.
  Node* forStatement() {
    Node* n = make(NodeKind::For);
    if (!advance() || !expect(Tok::LParen)) return nullptr;
    if (is(Tok::Var)) {
      // Reading the first part with noIn leaves 'in' as the current token: "k in o" stops after k
      // instead of becoming a binary expression.
      if (!(n->a = varList(true))) return nullptr;
    } else if (!is(Tok::Semicolon)) {
      if (!(n->a = expression(true))) return nullptr;
    }
    if (is(Tok::In)) {
      // for (k in o) and for (var k in o): a gets each key, b is the object.
      bool oneVar = n->a && n->a->kind == NodeKind::Var && n->a->list.size() == 1 && !n->a->list[0]->a;
      bool target = n->a && (n->a->kind == NodeKind::Name || n->a->kind == NodeKind::Member ||
                             n->a->kind == NodeKind::Index);
      // This refuses "var a, b in o", a declaration with an initializer, and targets that cannot
      // be stored to, such as a call.
      if (!oneVar && !target) return expectedHere("one variable or member before 'in'"), nullptr;
      n->kind = NodeKind::ForIn;
      if (!advance() || !(n->b = expression(false))) return nullptr;
      if (!expect(Tok::RParen) || !(n->d = statement())) return nullptr;
      return n;
    }
    if (!expect(Tok::Semicolon)) return nullptr;
    if (!is(Tok::Semicolon) && !(n->b = expression(false))) return nullptr;
    if (!expect(Tok::Semicolon)) return nullptr;
    if (!is(Tok::RParen) && !(n->c = expression(false))) return nullptr;
    if (!expect(Tok::RParen) || !(n->d = statement())) return nullptr;
    return n;
  }

  Node* whileStatement() {
    Node* n = make(NodeKind::While);
    if (!advance() || !(n->a = condition()) || !(n->b = statement())) return nullptr;
    return n;
  }

  // The fields follow source order, so a is the body and b the condition, the reverse of a while
  // node.
  Node* doStatement() {
    Node* n = make(NodeKind::DoWhile);
    if (!advance() || !(n->a = statement())) return nullptr;
    if (!is(Tok::While)) return expectedHere("'while'"), nullptr;
    if (!advance() || !(n->b = condition())) return nullptr;
    if (is(Tok::Semicolon) && !advance()) return nullptr;  // ';' after do-while is optional
    return n;
  }

  Node* jumpStatement(NodeKind kind) {
    Node* n = make(kind);
    if (!advance()) return nullptr;
    // A label counts only on the same line: after "break", a line end and "x", the break ends and
    // x starts a new statement. Whether a matching label or loop exists is not checked here.
    if (is(Tok::Name) && !tok_.newlineBefore) {
      n->text = tok_.text;
      if (!advance()) return nullptr;
    }
    return semicolon() ? n : nullptr;
  }

  Node* returnStatement() {
    Node* n = make(NodeKind::Return);
    if (!advance()) return nullptr;
    // A line end after 'return' ends the statement, so a value on the next line becomes a separate
    // statement and a stays null.
    if (!is(Tok::Semicolon) && !is(Tok::RBrace) && !is(Tok::End) && !tok_.newlineBefore) {
      if (!(n->a = expression(false))) return nullptr;
    }
    return semicolon() ? n : nullptr;
  }

  Node* withStatement() {
    Node* n = make(NodeKind::With);
    if (!advance() || !(n->a = condition()) || !(n->b = statement())) return nullptr;
    return n;
  }

  Node* switchStatement() {
    Node* n = make(NodeKind::Switch);
    if (!advance() || !(n->a = condition()) || !expect(Tok::LBrace)) return nullptr;
    bool sawDefault = false;
    while (!is(Tok::RBrace)) {
      // A default clause is a Case node whose a is null. Clauses stay in source order with their
      // own statement lists, which code handling fall-through depends on.
      Node* c = make(NodeKind::Case);
      if (is(Tok::Case)) {
        if (!advance() || !(c->a = expression(false))) return nullptr;
      } else if (is(Tok::Default)) {
        if (sawDefault) return unsupported("more than one default in switch"), nullptr;
        sawDefault = true;
        if (!advance()) return nullptr;
      } else {
        return expectedHere("'case', 'default' or '}'"), nullptr;
      }
      if (!expect(Tok::Colon)) return nullptr;
      while (!is(Tok::Case) && !is(Tok::Default) && !is(Tok::RBrace)) {
        if (is(Tok::End)) return expectedHere("'}'"), nullptr;
        Node* s = statement();
        if (!s) return nullptr;
        c->list.push_back(s);
      }
      n->list.push_back(c);
    }
    return advance() ? n : nullptr;
  }

  Node* throwStatement() {
    Node* n = make(NodeKind::Throw);
    if (!advance()) return nullptr;
    // No semicolon can be inserted after 'throw', since it needs a value; a line end here is
    // therefore an error, unlike after 'return'.
    if (tok_.newlineBefore) return expectedHere("expression on the same line as throw"), nullptr;
    if (!(n->a = expression(false))) return nullptr;
    return semicolon() ? n : nullptr;
  }

  Node* tryStatement() {
    Node* n = make(NodeKind::Try);
    if (!advance() || !(n->a = block())) return nullptr;
    if (is(Tok::Catch)) {
      if (!advance() || !expect(Tok::LParen)) return nullptr;
      if (!is(Tok::Name)) return expectedHere("name of the caught value"), nullptr;
      std::u16string name = tok_.text;
      if (!advance() || !expect(Tok::RParen) || !(n->b = block())) return nullptr;
      // The counter runs over the whole script, so two catch blocks never share a name. An inner
      // try is read as part of the outer catch block and is renamed first: with e caught twice,
      // the inner uses become number 1, and the outer pass then changes only the remaining e to
      // number 2.
      std::string serial = std::to_string(++caughtCounter_);
      std::u16string own = std::u16string(kCaughtPrefix) + std::u16string(serial.begin(), serial.end());
      renameCaught(n->b, name, own);
      // The block carries the new name in its text, which links it to the renamed uses inside.
      n->b->text = own;
    }
    if (is(Tok::Finally)) {
      if (!advance() || !(n->c = block())) return nullptr;
    }
    if (!n->b && !n->c) return expectedHere("'catch' or 'finally'"), nullptr;
    return n;
  }

  Node* labelled() {
    Node* n = make(NodeKind::Labelled);
    n->text = tok_.text;
    // The caller has already looked ahead to the ':', so the first advance takes it from peek_ and
    // the second reads the token after it. Several labels in a row nest through statement.
    if (!advance() || !advance()) return nullptr;  // name and ':'
    if (!(n->a = statement())) return nullptr;
    return n;
  }

  Node* function(NodeKind kind) {
    Node* n = make(kind);
    if (!advance()) return nullptr;
    if (is(Tok::Name)) {
      n->text = tok_.text;
      if (!advance()) return nullptr;
    } else if (kind == NodeKind::FunctionDecl) {
      // A function expression may go without a name, but a declaration has nothing to bind without
      // one.
      return expectedHere("function name"), nullptr;
    }
    if (!expect(Tok::LParen)) return nullptr;
    while (!is(Tok::RParen)) {
      if (!is(Tok::Name)) return expectedHere("parameter name"), nullptr;
      n->params.push_back(tok_.text);
      if (!advance()) return nullptr;
      if (!is(Tok::RParen) && !expect(Tok::Comma)) return nullptr;
    }
    if (!advance()) return nullptr;
    Node* body = block();
    if (!body) return nullptr;
    // The statements move straight into the function node, so its list is the body and no Block
    // node lies between them.
    n->list = std::move(body->list);
    return n;
  }

  // ---- expressions ----

  Node* expression(bool noIn) {
    // A single expression is returned as it is; a Comma node exists only for two or more, held in
    // one flat list.
    Node* first = assignment(noIn);
    if (!first || !is(Tok::Comma)) return first;
    Node* n = make(NodeKind::Comma, first);
    n->list.push_back(first);
    while (is(Tok::Comma)) {
      if (!advance()) return nullptr;
      Node* e = assignment(noIn);
      if (!e) return nullptr;
      n->list.push_back(e);
    }
    return n;
  }

  // Relies on the assignment operators being contiguous in Tok, from Assign to CaretAssign. A new
  // one must go between those two.
  static bool isAssignOp(Tok k) { return k >= Tok::Assign && k <= Tok::CaretAssign; }

  Node* assignment(bool noIn) {
    Depth depth(this);
    if (!depth.ok()) return nullptr;
    Node* left = conditional(noIn);
    if (!left || !isAssignOp(tok_.kind)) return left;
    // The left side is parsed as an ordinary expression and judged only when an operator follows,
    // so "a + b = c" fails here because its left side is a Binary node.
    if (left->kind != NodeKind::Name && left->kind != NodeKind::Member &&
        left->kind != NodeKind::Index)
      return fail(diag_, tok_.line, tok_.column,
                  "the left side of an assignment must be a variable, member or element"),
             nullptr;
    Node* n = make(NodeKind::Assign);
    n->op = tok_.kind;
    n->a = left;
    // The recursion makes assignment right-associative: "a = b = 1" stores the assignment to b as
    // the value for a.
    if (!advance() || !(n->b = assignment(noIn))) return nullptr;
    return n;
  }

  Node* conditional(bool noIn) {
    Node* test = binary(0, noIn);
    if (!test || !is(Tok::Question)) return test;
    Node* n = make(NodeKind::Conditional);
    n->a = test;
    // Between '?' and ':' an 'in' cannot belong to a for head, so it is allowed again there; the
    // last branch is still exposed to the head and keeps noIn.
    if (!advance() || !(n->b = assignment(false)) || !expect(Tok::Colon) ||
        !(n->c = assignment(noIn)))
      return nullptr;
    return n;
  }

  // Binary precedence levels, loosest first.
  static int precedence(Tok k, bool noIn) {
    switch (k) {
      case Tok::OrOr: return 1;
      case Tok::AndAnd: return 2;
      case Tok::Pipe: return 3;
      case Tok::Caret: return 4;
      case Tok::Amp: return 5;
      case Tok::Eq: case Tok::Ne: case Tok::StrictEq: case Tok::StrictNe: return 6;
      case Tok::Lt: case Tok::Gt: case Tok::Le: case Tok::Ge: case Tok::Instanceof: return 7;
      // Zero means "not a binary operator", which ends the expression and hands 'in' back to the
      // for statement.
      case Tok::In: return noIn ? 0 : 7;
      case Tok::Shl: case Tok::Shr: case Tok::UShr: return 8;
      case Tok::Plus: case Tok::Minus: return 9;
      case Tok::Star: case Tok::Slash: case Tok::Percent: return 10;
      default: return 0;
    }
  }

  // Operator-precedence climbing; every level is left-associative. The tree depth
  // that a long chain builds is bounded like any other nesting.
  Node* binary(int minPrec, bool noIn) {
    Node* left = unary();
    if (!left) return nullptr;
    int chain = 0;
    for (;;) {
      int prec = precedence(tok_.kind, noIn);
      // Only tighter operators continue. In "1 - 2 - 3" the right operand is read with minPrec 9,
      // stops at the second '-', and the loop builds (1 - 2) - 3. In "a + b * c" the '*' has level
      // 10, so b * c becomes the right operand.
      if (prec == 0 || prec <= minPrec) return left;
      // A long chain grows the tree to the left inside this loop without deeper recursion, so the
      // depth guard alone would not notice it; chain counts those operators.
      if (++chain > kMaxNesting) return unsupported("expression nested too deeply"), nullptr;
      Depth depth(this);
      if (!depth.ok()) return nullptr;
      Tok op = tok_.kind;
      Node* n = make(op == Tok::AndAnd || op == Tok::OrOr ? NodeKind::Logical : NodeKind::Binary);
      n->op = op;
      n->a = left;
      if (!advance() || !(n->b = binary(prec, noIn))) return nullptr;
      left = n;
    }
  }

  Node* unary() {
    Depth depth(this);
    if (!depth.ok()) return nullptr;
    switch (tok_.kind) {
      case Tok::Delete: case Tok::Void: case Tok::Typeof: case Tok::Plus: case Tok::Minus:
      case Tok::Tilde: case Tok::Bang: {
        Node* n = make(NodeKind::Unary);
        n->op = tok_.kind;
        if (!advance() || !(n->a = unary())) return nullptr;
        return n;
      }
      case Tok::PlusPlus: case Tok::MinusMinus: {
        Node* n = make(NodeKind::Update);
        n->op = tok_.kind;
        n->prefix = true;
        // The operand is read by unary, so "++a++" gets this far with an Update node as its
        // operand and is refused by checkUpdateTarget.
        if (!advance() || !(n->a = unary())) return nullptr;
        return checkUpdateTarget(n);
      }
      default: break;
    }
    Node* e = postfix();
    // After a line end, ++ or -- belongs to what follows: "a", a line end and "++b" are two
    // statements.
    if (e && (is(Tok::PlusPlus) || is(Tok::MinusMinus)) && !tok_.newlineBefore) {
      Node* n = make(NodeKind::Update);
      n->op = tok_.kind;
      n->a = e;
      if (!advance()) return nullptr;
      return checkUpdateTarget(n);
    }
    return e;
  }

  Node* checkUpdateTarget(Node* n) {
    NodeKind k = n->a->kind;
    if (k != NodeKind::Name && k != NodeKind::Member && k != NodeKind::Index)
      return fail(diag_, n->line, n->column,
                  "++ and -- need a variable, member or element"), nullptr;
    return n;
  }

  // Member accesses, calls and 'new' (left-hand-side expressions).
  Node* postfix() {
    Node* e;
    if (is(Tok::New)) {
      e = newExpression();
    } else {
      e = primary();
    }
    if (!e) return nullptr;
    // Applies suffixes after a finished 'new' as well, so "new A(1).b()" calls b on the new
    // object.
    return suffixes(e, true);
  }

  // Wraps e in one node per suffix, so "a.b[c]" is an Index whose a is the Member. With calls
  // false it stops at '(' and leaves the arguments to the 'new' being read.
  Node* suffixes(Node* e, bool calls) {
    for (;;) {
      if (is(Tok::Dot)) {
        Node* n = make(NodeKind::Member);
        if (!advance()) return nullptr;
        // Reserved words are accepted after a dot, so x.delete is a plain member. The range test
        // needs the keywords to stay contiguous in Tok from Break to With.
        if (!is(Tok::Name) && !(tok_.kind >= Tok::Break && tok_.kind <= Tok::With))
          return expectedHere("member name after '.'"), nullptr;
        n->text = is(Tok::Name) ? tok_.text : keywordText(tok_.kind);
        n->a = e;
        if (!advance()) return nullptr;
        e = n;
      } else if (is(Tok::LBracket)) {
        Node* n = make(NodeKind::Index);
        n->a = e;
        if (!advance() || !(n->b = expression(false)) || !expect(Tok::RBracket)) return nullptr;
        e = n;
      } else if (calls && is(Tok::LParen)) {
        Node* n = make(NodeKind::Call);
        n->a = e;
        if (!arguments(n)) return nullptr;
        e = n;
      } else {
        return e;
      }
    }
  }

  static std::u16string keywordText(Tok k) {
    std::string s = tokenName(k);
    return std::u16string(s.begin(), s.end());
  }

  Node* newExpression() {
    Depth depth(this);
    if (!depth.ok()) return nullptr;
    Node* n = make(NodeKind::New);
    if (!advance()) return nullptr;
    // In "new new X(1)(2)" the inner call takes (1) and the outer one (2). Without parentheses the
    // argument list just stays empty.
    Node* callee = is(Tok::New) ? newExpression() : primary();
    if (!callee || !(callee = suffixes(callee, false))) return nullptr;
    n->a = callee;
    if (is(Tok::LParen) && !arguments(n)) return nullptr;
    return n;
  }

  bool arguments(Node* call) {
    if (!expect(Tok::LParen)) return false;
    while (!is(Tok::RParen)) {
      // Reads assignment and not expression, because a comma here separates arguments instead of
      // joining expressions.
      Node* a = assignment(false);
      if (!a) return false;
      call->list.push_back(a);
      if (!is(Tok::RParen) && !is(Tok::Comma)) return expectedHere("',' or ')'");
      if (is(Tok::Comma) && !advance()) return false;
    }
    return advance();
  }

  Node* primary() {
    Depth depth(this);
    if (!depth.ok()) return nullptr;
    Node* n = nullptr;
    switch (tok_.kind) {
      case Tok::Name: n = make(NodeKind::Name); n->text = tok_.text; break;
      case Tok::Number: n = make(NodeKind::Number); n->number = tok_.number; break;
      case Tok::String: n = make(NodeKind::String); n->text = tok_.text; break;
      case Tok::True: n = make(NodeKind::True); break;
      case Tok::False: n = make(NodeKind::False); break;
      case Tok::Null: n = make(NodeKind::Null); break;
      case Tok::This: n = make(NodeKind::This); break;
      case Tok::Slash: case Tok::SlashAssign:
        // Where an operand is expected '/' cannot be division, so the lexer reads the token again
        // as a regular expression. No lookahead is pending at this point, because advance has
        // already used up peek_, so the lexer still stands just after the slash.
        if (!lexer_.rescanRegex(&tok_)) return nullptr;
        n = make(NodeKind::Regex);
        n->text = tok_.text;
        n->flags = tok_.flags;
        break;
      case Tok::LParen: {
        if (!advance()) return nullptr;
        Node* e = expression(false);
        // Parentheses leave no node of their own, so "(a) = 1" passes the target check. Reading
        // the inside with noIn off lets a for head use 'in' within them.
        return e && expect(Tok::RParen) ? e : nullptr;
      }
      case Tok::LBracket: return arrayLiteral();
      case Tok::LBrace: return objectLiteral();
      case Tok::Function: return function(NodeKind::FunctionExpr);
      default: return expectedHere("expression"), nullptr;
    }
    // The single-token cases still have their token current and step past it here; the other cases
    // consume their own last token and return directly.
    return advance() ? n : nullptr;
  }

  Node* arrayLiteral() {
    Node* n = make(NodeKind::ArrayLit);
    if (!advance()) return nullptr;
    while (!is(Tok::RBracket)) {
      if (is(Tok::Comma)) {        // an elision: a hole in the array
        // Null marks a hole. "[a,,b]" gives a, null, b: the first comma is taken together with a,
        // and the second one is the hole. For the same reason "[a,]" has one element.
        n->list.push_back(nullptr);
        if (!advance()) return nullptr;
        continue;
      }
      Node* e = assignment(false);
      if (!e) return nullptr;
      n->list.push_back(e);
      if (!is(Tok::RBracket) && !is(Tok::Comma)) return expectedHere("',' or ']'"), nullptr;
      if (is(Tok::Comma) && !advance()) return nullptr;
    }
    return advance() ? n : nullptr;
  }

  Node* objectLiteral() {
    Node* n = make(NodeKind::ObjectLit);
    if (!advance()) return nullptr;
    while (!is(Tok::RBrace)) {
      Node* p = make(NodeKind::Property);
      // Integer-like strings are tested before plain ones, so {"7": x} and {7: x} give the same
      // numeric key. A string that fails the test may still have written p->number, which counts
      // only when numericKey is set.
      if (is(Tok::String) && integerKeyText(tok_.text, &p->number)) {
        p->numericKey = true;
      } else if (is(Tok::Name) || is(Tok::String)) {
        p->text = tok_.text;
      } else if (is(Tok::Number) && fitsInteger(tok_.number)) {
        p->numericKey = true;
        p->number = tok_.number;
      } else if (is(Tok::Number)) {
        // Other numbers become text keys, so {1.5: x} has the member "1.5".
        p->text = numberKeyText(tok_.number);
      } else if (tok_.kind >= Tok::Break && tok_.kind <= Tok::With) {
        p->text = keywordText(tok_.kind);
      } else {
        return expectedHere("property name"), nullptr;
      }
      if (!advance() || !expect(Tok::Colon) || !(p->a = assignment(false))) return nullptr;
      n->list.push_back(p);
      if (!is(Tok::RBrace) && !is(Tok::Comma)) return expectedHere("',' or '}'"), nullptr;
      if (is(Tok::Comma) && !advance()) return nullptr;
    }
    return advance() ? n : nullptr;
  }

  Lexer lexer_;
  Ast* ast_;
  Diagnostic* diag_;
  Token tok_;
  Token peek_;
  // True while peek_ holds a token that the lexer has already passed but advance has not yet
  // delivered.
  bool hasPeek_ = false;
  // Shared by statements and expressions, so the limit applies to their combined nesting.
  int depth_ = 0;
  int caughtCounter_ = 0;   // catch blocks so far, for their own names
};

}  // namespace

bool parseScript(const char16_t* source, size_t length, Ast* ast, Diagnostic* diag) {
  Parser parser(source, length, ast, diag);
  if (parser.run()) return true;
  // Makes sure a failure always comes with a message; position 0:0 marks one that no method has
  // located.
  if (!diag->set) fail(diag, 0, 0, "syntax error");
  return false;
}

}  // namespace sxc
