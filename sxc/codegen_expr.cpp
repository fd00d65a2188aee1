// Expressions: literals, operators and conditions. Every result is a plain value
// (never a reference) in a temporary or a variable name.
#include <algorithm>
#include <cmath>
#include <string>
#include "mq/script/js_opcodes.h"
#include "sxc/codegen_internal.h"
#include "sxc/codegen_util.h"
#include "sxc/constants.h"

namespace sxc {

Val Gen::expr(const Node* n) {
  TreeDepth depth(this, n);
  if (!depth.ok) return Val{};
  CodeBuffer& c = code();
  switch (n->kind) {
    case NodeKind::Number: {
      Val t = temp();
      if (!t) return t;
      if (fitsInteger(n->number)) c.op2(OP_SETINT, t.op, int32_t(n->number));
      else c.setNum(t.op, n->number);
      return t;
    }
    case NodeKind::String: {
      if (n->text.find(u'\0') != std::u16string::npos) return textWithNul(n->text);
      Val t = temp();
      if (t) c.op2(OP_SETSTR, t.op, int32_t(pool(n->text)));
      return t;
    }
    case NodeKind::Regex: return regexLiteral(n);
    case NodeKind::True: case NodeKind::False: {
      Val t = temp();
      if (t) c.op2(OP_SETBOOL, t.op, n->kind == NodeKind::True ? 1 : 0);
      return t;
    }
    case NodeKind::Null: {
      Val t = temp();
      if (t) c.op1(OP_SETNULL, t.op);
      return t;
    }
    case NodeKind::This:
      // At the top level the machine's global object has "this" referring to itself.
      return Val{name(u"this"), 0};
    case NodeKind::Name:
      if (isUndefinedName(n)) return undefinedValue();
      if (n->text == u"NaN" || n->text == u"Infinity") {
        // The global constants, as numbers the machine's SETNUM holds.
        Val t = temp();
        if (t) c.setNum(t.op, n->text == u"NaN" ? NAN : INFINITY);
        return t;
      }
      return Val{name(n->text), 0};
    case NodeKind::FunctionExpr: return functionValue(n);
    case NodeKind::ArrayLit: return arrayLiteral(n);
    case NodeKind::ObjectLit: return objectLiteral(n);
    case NodeKind::Unary: return unary(n);
    case NodeKind::Update: return update(n, true);
    case NodeKind::Binary: return binary(n);
    case NodeKind::Logical: return logical(n);
    case NodeKind::Assign: return assign(n, true);
    case NodeKind::Conditional: return conditional(n);
    case NodeKind::Comma: {
      for (size_t i = 0; i + 1 < n->list.size(); i++)
        if (!effect(n->list[i])) return Val{};
      return expr(n->list.back());
    }
    case NodeKind::Call: {
      Val t;
      return call(n, &t) ? t : Val{};
    }
    case NodeKind::New: {
      Val t;
      return newCall(n, &t) ? t : Val{};
    }
    case NodeKind::Member: return memberRead(n);
    case NodeKind::Index: return indexRead(n);
    default:
      error(n, "expression cannot be compiled");
      return Val{};
  }
}

// Each evaluation makes a new RegExp object: a method of the pattern text, with the
// flags as its argument.
Val Gen::regexLiteral(const Node* n) {
  Val source = temp();
  if (!source) return source;
  code().op2(OP_SETSTR, source.op, int32_t(pool(n->text)));
  Val flags = temp();
  if (!flags) return flags;
  code().op2(OP_SETSTR, flags.op, int32_t(pool(n->flags)));
  emitCall(source.op, kRegExpLiteral, {flags});
  release(source);
  Val t = temp();
  if (t) code().op2(OP_MOVE, t.op, kReturnOperand);
  return t;
}

bool Gen::effect(const Node* n) {
  TreeDepth depth(this, n);
  if (!depth.ok) return false;
  switch (n->kind) {
    case NodeKind::Call: return call(n, nullptr);
    case NodeKind::New: return newCall(n, nullptr);
    case NodeKind::Assign: case NodeKind::Update: {
      Val v = n->kind == NodeKind::Assign ? assign(n, false) : update(n, false);
      release(v);
      return bool(v);
    }
    case NodeKind::Comma:
      for (const Node* e : n->list)
        if (!effect(e)) return false;
      return true;
    case NodeKind::Logical: {   // a && f(), a || (a = b)
      int end = code().newLabel();
      if (!cond(n->a, end, n->op == Tok::OrOr) || !effect(n->b)) return false;
      place(end);
      return true;
    }
    case NodeKind::Unary:
      if (n->op == Tok::Void) return effect(n->a);
      break;
    default:
      break;
  }
  Val v = expr(n);
  release(v);
  return bool(v);
}

// Conditions jump on the machine's truth value; NOT and BOOL would read their
// operand as an integer, which gives NaN for strings.
bool Gen::cond(const Node* n, int label, bool jumpIfTrue) {
  TreeDepth depth(this, n);
  if (!depth.ok) return false;
  CodeBuffer& c = code();
  if (n->kind == NodeKind::Unary && n->op == Tok::Bang) return cond(n->a, label, !jumpIfTrue);
  if (n->kind == NodeKind::Logical) {
    bool isAnd = n->op == Tok::AndAnd;
    if (isAnd != jumpIfTrue) {   // && jumping on false, || jumping on true
      return cond(n->a, label, jumpIfTrue) && cond(n->b, label, jumpIfTrue);
    }
    int skip = c.newLabel();
    if (!cond(n->a, skip, !jumpIfTrue) || !cond(n->b, label, jumpIfTrue)) return false;
    place(skip);
    return true;
  }
  if (n->kind == NodeKind::True || n->kind == NodeKind::False) {
    if ((n->kind == NodeKind::True) == jumpIfTrue) c.jump(label);
    return true;
  }
  Val v = expr(n);
  if (!v) return false;
  c.condJump(jumpIfTrue ? OP_JTRUE : OP_JFALSE, v.op, label);
  release(v);
  return true;
}

// The image's pool holds NUL-terminated text, so a literal with U+0000 in it is joined at
// run time from its pieces and String.fromCharCode(0).
Val Gen::textWithNul(const std::u16string& text) {
  CodeBuffer& c = code();
  Val joined;
  size_t start = 0;
  while (start <= text.size()) {
    size_t nul = std::min(text.find(u'\0', start), text.size());
    for (int piece = 0; piece < 2; piece++) {
      bool isNul = piece == 1;
      if (isNul ? nul == text.size() : nul == start) continue;
      Val part = temp();
      if (!part) return part;
      if (isNul) {
        Val zero = temp();
        if (!zero) return zero;
        c.op2(OP_SETINT, zero.op, 0);
        emitCall(name(u"String"), u"fromCharCode", {zero});
        c.op2(OP_MOVE, part.op, kReturnOperand);
      } else {
        c.op2(OP_SETSTR, part.op, int32_t(pool(text.substr(start, nul - start))));
      }
      if (!joined) {
        joined = part;
      } else {
        c.op2(OP_ADD, joined.op, part.op);
        release(part);
      }
    }
    start = nul + 1;
  }
  return joined;
}

namespace {

// The caught values a function uses from catch blocks around it (those of catch blocks
// inside it are its own).
std::vector<std::u16string> caughtNamesUsed(const Node* fn) {
  std::set<std::u16string> used, inner;
  std::vector<const Node*> todo{fn};
  while (!todo.empty()) {
    const Node* n = todo.back();
    todo.pop_back();
    if (!n) continue;
    if (n->kind == NodeKind::Name && n->text.rfind(kCaughtPrefix, 0) == 0) used.insert(n->text);
    if (n->kind == NodeKind::Try && n->b) inner.insert(n->b->text);
    for (const Node* k : {n->a, n->b, n->c, n->d}) todo.push_back(k);
    todo.insert(todo.end(), n->list.begin(), n->list.end());
  }
  std::vector<std::u16string> out;
  for (const std::u16string& name : used)
    if (!inner.count(name)) out.push_back(name);
  return out;
}

}  // namespace

Val Gen::functionValue(const Node* n) {
  // A closure made in a catch block keeps the value caught on that pass, not the
  // variable the next pass overwrites. (A declaration is made before any catch runs.)
  if (n->kind == NodeKind::FunctionExpr && !caughtWrappers_.count(compiling_) &&
      !caughtWrappers_.count(n)) {
    std::vector<std::u16string> caught = caughtNamesUsed(n);
    if (!caught.empty()) return caughtFunctionValue(n, caught);
  }
  // Linking stores every function under its name; an anonymous one is read back
  // through a synthetic name that no script can spell. Inside a function, CLOSURE
  // makes a copy that keeps the function's scope.
  if (!fn_->topLevel && bindsOwnName(n)) return namedFunctionValue(n);
  Val proto{name(queueFunction(n)), 0};
  if (fn_->topLevel) return proto;
  Val t = temp();
  if (t) code().op2(OP_CLOSURE, t.op, proto.op);
  return t;
}

Node* Gen::makeNode(NodeKind kind, const Node* at) {
  madeNodes_.push_back(std::make_unique<Node>());
  Node* made = madeNodes_.back().get();
  made->kind = kind;
  made->line = at->line;
  made->column = at->column;
  return made;
}

// Inside a function, "function f() {... f ...}" must see f as this very closure, and the
// closure must keep the scope it is made in. It is built as
// (function () { function f() {...} return f; })(): the wrapper's activation holds the
// name, as the scope JavaScript gives a named function expression.
Val Gen::namedFunctionValue(const Node* n) {
  Node* declaration = makeNode(NodeKind::FunctionDecl, n);
  *declaration = *n;
  declaration->kind = NodeKind::FunctionDecl;
  Node* result = makeNode(NodeKind::Name, n);
  result->text = n->text;
  Node* giveBack = makeNode(NodeKind::Return, n);
  giveBack->a = result;
  Node* wrapper = makeNode(NodeKind::FunctionExpr, n);
  wrapper->list = {declaration, giveBack};
  Node* run = makeNode(NodeKind::Call, n);
  run->a = wrapper;
  Val out;
  if (!call(run, &out)) return Val{};
  return out;
}

// Built as (function (@caught1) { return function ... ; })(@caught1): each pass's
// wrapper activation holds the value caught then, and the closure keeps that scope.
Val Gen::caughtFunctionValue(const Node* n, const std::vector<std::u16string>& caught) {
  Node* giveBack = makeNode(NodeKind::Return, n);
  giveBack->a = const_cast<Node*>(n);
  Node* wrapper = makeNode(NodeKind::FunctionExpr, n);
  wrapper->params = caught;
  wrapper->list = {giveBack};
  caughtWrappers_.insert(wrapper);
  Node* run = makeNode(NodeKind::Call, n);
  run->a = wrapper;
  for (const std::u16string& name : caught) {
    Node* value = makeNode(NodeKind::Name, n);
    value->text = name;
    run->list.push_back(value);
  }
  Val out;
  if (!call(run, &out)) return Val{};
  return out;
}

Val Gen::unary(const Node* n) {
  CodeBuffer& c = code();
  switch (n->op) {
    case Tok::Bang: {
      Val t = temp();
      if (!t) return t;
      int end = c.newLabel();
      c.op2(OP_SETBOOL, t.op, 1);
      if (!cond(n->a, end, false)) return Val{};
      c.op2(OP_SETBOOL, t.op, 0);
      place(end);
      return t;
    }
    case Tok::Minus:
      if (n->a->kind == NodeKind::Number) {
        Node negated = *n->a;
        negated.number = -negated.number;
        return expr(&negated);
      }
      [[fallthrough]];
    case Tok::Plus: {
      // ToNumber by multiplying: 0 + x would join text when x is a string.
      Val v = expr(n->a);
      Val t = temp();
      if (!v || !t) return Val{};
      c.op2(OP_SETINT, t.op, n->op == Tok::Minus ? -1 : 1);
      c.op2(OP_MUL, t.op, v.op);
      release(v);
      return t;
    }
    case Tok::Tilde: {
      Val t = own(expr(n->a));
      if (t) c.op1(OP_BNOT, t.op);
      return t;
    }
    case Tok::Typeof: {
      Val v;
      if (n->a->kind == NodeKind::Name && !isUndefinedName(n->a)) {
        // REF creates a missing variable as undefined instead of failing the run,
        // so typeof of an undeclared name gives "undefined".
        v = temp();
        if (!v) return v;
        c.op2(OP_REF, v.op, name(n->a->text));
      } else {
        v = expr(n->a);
        if (!v) return v;
      }
      emitCall(0, u"typeof", {v});
      Val t = temp();
      if (t) c.op2(OP_MOVE, t.op, kReturnOperand);
      return t;
    }
    case Tok::Void:
      if (!effect(n->a)) return Val{};
      return undefinedValue();
    case Tok::Delete: {
      const Node* target = n->a;
      if (target->kind == NodeKind::Member || target->kind == NodeKind::Index) {
        // DELETE key, object removes the object's own member and gives true.
        Val object = own(expr(target->a));
        if (!object) return object;
        Val key;
        if (target->kind == NodeKind::Member) {
          key = temp();
          if (key) c.op2(OP_SETSTR, key.op, int32_t(pool(target->text)));
        } else {
          key = own(expr(target->b));
        }
        if (!key) return key;
        c.op2(OP_DELETE, key.op, object.op);
        release(object);
        return key;
      }
      if (target->kind == NodeKind::Name) return deleteName(target->text);
      if (!effect(target)) return Val{};
      Val t = temp();
      if (t) c.op2(OP_SETBOOL, t.op, 1);
      return t;
    }
    default:
      error(n, "operator cannot be compiled");
      return Val{};
  }
}

// delete of a declared variable (or a parameter, a function, arguments, a caught value)
// gives false and keeps it. An undeclared one is a member of the global object: the top
// level removes it; inside a function it stays, as the frame cannot name that object.
Val Gen::deleteName(const std::u16string& text) {
  bool declared = topDeclared_.count(text) || (fn_->visible && fn_->visible->count(text)) ||
                  (!fn_->topLevel && text == u"arguments") || text.rfind(kCaughtPrefix, 0) == 0;
  Val t = temp();
  if (!t) return t;
  if (declared || !fn_->topLevel) {
    code().op2(OP_SETBOOL, t.op, declared ? 0 : 1);
    return t;
  }
  code().op2(OP_SETSTR, t.op, int32_t(pool(text)));
  code().op2(OP_DELETE, t.op, name(u"this"));
  return t;
}

Val Gen::binary(const Node* n) {
  CodeBuffer& c = code();
  Tok op = n->op;
  Val left = expr(n->a);
  if (!left) return left;
  if (op == Tok::Lt || op == Tok::Le) {
    // There is no less-than: a < b is b > a (and a <= b is b >= a).
    if (left.reg == 0 && !isPure(n->b)) left = own(left);
    Val right = own(expr(n->b));
    if (!left || !right) return Val{};
    c.op2(op == Tok::Lt ? OP_GT : OP_GE, right.op, left.op);
    release(left);
    return right;
  }
  Val t = own(left);
  if (!t) return t;
  Val right = expr(n->b);
  if (!right) return right;
  switch (op) {
    case Tok::Eq: c.op2(OP_EQ, t.op, right.op); break;
    case Tok::StrictEq: c.op2(OP_STRICTEQ, t.op, right.op); break;
    case Tok::Ne:
      c.op2(OP_EQ, t.op, right.op);
      c.op1(OP_NOT, t.op);
      break;
    case Tok::StrictNe:
      c.op2(OP_STRICTEQ, t.op, right.op);
      c.op1(OP_NOT, t.op);
      break;
    case Tok::Gt: c.op2(OP_GT, t.op, right.op); break;
    case Tok::Instanceof: c.op2(OP_INSTOF, t.op, right.op); break;
    case Tok::In: c.op2(OP_IN, t.op, right.op); break;
    case Tok::Ge: c.op2(OP_GE, t.op, right.op); break;
    default: {
      uint8_t code = arithmeticOpcode(op);
      if (code == OP_NOP) return error(n, "operator cannot be compiled"), Val{};
      c.op2(code, t.op, right.op);
    }
  }
  release(right);
  return t;
}

Val Gen::logical(const Node* n) {
  CodeBuffer& c = code();
  Val t = own(expr(n->a));
  if (!t) return t;
  int end = c.newLabel();
  c.condJump(n->op == Tok::AndAnd ? OP_JFALSE : OP_JTRUE, t.op, end);
  Val v = expr(n->b);
  if (!v) return v;
  c.op2(OP_MOVE, t.op, v.op);
  release(v);
  place(end);
  return t;
}

Val Gen::conditional(const Node* n) {
  CodeBuffer& c = code();
  Val t = temp();
  if (!t) return t;
  int otherwise = c.newLabel(), end = c.newLabel();
  if (!cond(n->a, otherwise, false)) return Val{};
  Val v = expr(n->b);
  if (!v) return v;
  c.op2(OP_MOVE, t.op, v.op);
  release(v);
  c.jump(end);
  place(otherwise);
  v = expr(n->c);
  if (!v) return v;
  c.op2(OP_MOVE, t.op, v.op);
  release(v);
  place(end);
  return t;
}

}  // namespace sxc
