// Expressions. Every result is a plain value (never a reference) in a temporary or
// a variable name. Members and elements are written through reference chains
// (REF, MEMBER, ELEMENT, STORE); member reads copy the object first, so that reading
// never creates a member.
#include <cmath>
#include <string>
#include "mq/script/js_opcodes.h"
#include "sxc/codegen_internal.h"
#include "sxc/constants.h"

namespace sxc {
namespace {

bool isPure(const Node* n) {
  switch (n->kind) {
    case NodeKind::Number: case NodeKind::String: case NodeKind::Regex: case NodeKind::True:
    case NodeKind::False: case NodeKind::Null: case NodeKind::This: case NodeKind::Name:
    case NodeKind::FunctionExpr:
      return true;
    default:
      return false;
  }
}

// True when n certainly gives a string (with our own rule for '+' below).
bool isStaticString(const Node* n) {
  if (n->kind == NodeKind::String || n->kind == NodeKind::Regex) return true;
  if (n->kind == NodeKind::Unary) return n->op == Tok::Typeof;
  if (n->kind == NodeKind::Binary && n->op == Tok::Plus)
    return isStaticString(n->a) || isStaticString(n->b);
  return false;
}

bool isUndefinedName(const Node* n) {
  return n->kind == NodeKind::Name && n->text == u"undefined";
}

uint8_t arithmeticOpcode(Tok op) {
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
    default: return OP_NOP;
  }
}

bool fitsInteger(double v) {
  return std::isfinite(v) && v >= -2147483648.0 && v <= 2147483647.0 && v == std::floor(v) &&
         !(v == 0 && std::signbit(v));
}

}  // namespace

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
    case NodeKind::String: case NodeKind::Regex: {
      // No regular-expression objects exist here; a literal is kept as its pattern
      // text, which the String methods that take one accept.
      Val t = temp();
      if (t) c.op2(OP_SETSTR, t.op, int32_t(pool(n->text)));
      return t;
    }
    case NodeKind::True: case NodeKind::False: {
      Val t = temp();
      if (t) c.op2(OP_SETBOOL, t.op, n->kind == NodeKind::True ? 1 : 0);
      return t;
    }
    case NodeKind::Null: return undefinedValue();
    case NodeKind::This:
      // A top-level script (a handler text) has no 'this' on this machine.
      if (fn_->topLevel) return undefinedValue();
      return Val{name(u"this"), 0};
    case NodeKind::Name:
      if (isUndefinedName(n)) return undefinedValue();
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

bool Gen::effect(const Node* n) {
  TreeDepth depth(this, n);
  if (!depth.ok) return false;
  switch (n->kind) {
    case NodeKind::Call: return call(n, nullptr);
    case NodeKind::New: return newCall(n, nullptr);
    case NodeKind::Assign: return bool(assign(n, false));
    case NodeKind::Update: return bool(update(n, false));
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

Val Gen::functionValue(const Node* n) {
  // Linking stores every function under its name; an anonymous one is read back
  // through a synthetic name that no script can spell.
  return Val{name(queueFunction(n)), 0};
}

bool Gen::arguments(const std::vector<Node*>& args, std::vector<Val>* vals) {
  size_t lastImpure = 0;   // one past the last argument with possible side effects
  for (size_t i = 0; i < args.size(); i++)
    if (!isPure(args[i])) lastImpure = i + 1;
  for (size_t i = 0; i < args.size(); i++) {
    Val v = expr(args[i]);
    if (!v) return false;
    if (v.reg == 0 && i + 1 < lastImpure) v = own(v);   // keep the value it had here
    if (!v) return false;
    vals->push_back(v);
  }
  return true;
}

// Arguments are evaluated before FRAME: a call inside them would otherwise open
// its frame inside ours.
bool Gen::emitCall(int32_t object, const std::u16string& method, const std::vector<Val>& args) {
  CodeBuffer& c = code();
  c.op(OP_FRAME);
  for (const Val& a : args) c.op1(OP_ARG, a.op);
  c.op2(OP_CALL, object, int32_t(pool(method)));
  for (const Val& a : args) release(a);
  fn_->madeCall = true;
  return true;
}

bool Gen::call(const Node* n, Val* out) {
  const Node* callee = n->a;
  int32_t object = 0;
  std::u16string method;
  Ref chain;
  if (callee->kind == NodeKind::Member) {
    const Node* o = callee->a;
    method = callee->text;
    if (o->kind == NodeKind::Name && !isUndefinedName(o)) {
      object = name(o->text);
    } else if (o->kind == NodeKind::This && !fn_->topLevel) {
      object = name(u"this");
    } else {
      // The object of a longer expression is reached by reference, so that 'this'
      // in the method is the real object rather than a copy of it.
      chain = (o->kind == NodeKind::Member || o->kind == NodeKind::Index)
                  ? refChain(o) : Ref{own(expr(o)), Val{}};
      if (!chain.ref) return false;
      object = chain.ref.op;
    }
  } else if (callee->kind == NodeKind::Name && !isUndefinedName(callee)) {
    method = callee->text;
  } else {
    // A callee computed by an expression is stored under a fixed synthetic name and
    // called by that name; such a call has no object.
    Val v = expr(callee);
    if (!v) return false;
    code().op2(OP_MOVE, name(kCallSlot), v.op);
    release(v);
    method = kCallSlot;
  }
  std::vector<Val> args;
  if (!arguments(n->list, &args)) return false;
  emitCall(object, method, args);
  release(chain);
  if (out) {
    *out = temp();
    if (!*out) return false;
    code().op2(OP_MOVE, out->op, kReturnOperand);
  }
  return true;
}

// new F(args) calls F without an object; a native class name runs its constructor.
// A plain object has no class of its own and is built as an Array.
bool Gen::newCall(const Node* n, Val* out) {
  const Node* callee = n->a;
  std::u16string method;
  if (callee->kind == NodeKind::Name || callee->kind == NodeKind::Member) method = callee->text;
  else return error(callee, "new needs a constructor name");
  if (method == u"Object") method = u"Array";
  std::vector<Val> args;
  if (!arguments(n->list, &args)) return false;
  emitCall(0, method, args);
  if (out) {
    *out = temp();
    if (!*out) return false;
    code().op2(OP_MOVE, out->op, kReturnOperand);
  }
  return true;
}

Ref Gen::refBase(const Node* n) {
  if (n->kind == NodeKind::Member || n->kind == NodeKind::Index) return refChain(n);
  Ref r;
  int32_t variable = 0;
  if (n->kind == NodeKind::Name && !isUndefinedName(n)) variable = name(n->text);
  else if (n->kind == NodeKind::This && !fn_->topLevel) variable = name(u"this");
  if (!variable) {
    // A computed base: its value is held in a temporary for as long as the chain
    // that refers to it is in use.
    r.holder = own(expr(n));
    if (!r.holder) return Ref{};
    variable = r.holder.op;
  }
  r.ref = temp();
  if (!r.ref) return Ref{};
  code().op2(OP_REF, r.ref.op, variable);
  return r;
}

Ref Gen::refChain(const Node* n) {
  TreeDepth depth(this, n);
  if (!depth.ok) return Ref{};
  Ref r = refBase(n->a);
  if (!r.ref) return r;
  if (n->kind == NodeKind::Member) {
    code().op2(OP_MEMBER, r.ref.op, name(n->text));
    return r;
  }
  Val key = expr(n->b);
  if (!key) return Ref{};
  code().op2(OP_ELEMENT, r.ref.op, key.op);
  release(key);
  return r;
}

Val Gen::memberRead(const Node* n) {
  Val t = own(expr(n->a));
  if (!t) return t;
  code().op2(OP_MEMBER, t.op, name(n->text));
  return t;
}

// ELEMENT stores a reference into its target, so an element is reached through a
// reference chain and its value copied out at once.
Val Gen::indexRead(const Node* n) {
  Ref r = refChain(n);
  if (!r.ref) return Val{};
  Val t = temp();
  if (!t) return t;
  code().op2(OP_MOVE, t.op, r.ref.op);
  release(r);
  return t;
}

Val Gen::arrayLiteral(const Node* n) {
  emitCall(0, u"Array", {});
  Val a = temp();
  if (!a) return a;
  code().op2(OP_MOVE, a.op, kReturnOperand);
  for (size_t i = 0; i < n->list.size(); i++) {
    if (!n->list[i]) continue;   // a hole
    Val v = expr(n->list[i]);
    Val k = temp();
    Val r = temp();
    if (!v || !k || !r) return Val{};
    code().op2(OP_SETINT, k.op, int32_t(i));
    code().op2(OP_REF, r.op, a.op);
    code().op2(OP_ELEMENT, r.op, k.op);
    code().op2(OP_STORE, r.op, v.op);
    release(r);
    release(k);
    release(v);
  }
  return a;
}

Val Gen::objectLiteral(const Node* n) {
  emitCall(0, u"Array", {});
  Val o = temp();
  if (!o) return o;
  code().op2(OP_MOVE, o.op, kReturnOperand);
  for (const Node* p : n->list) {
    Val v = expr(p->a);
    Val r = temp();
    if (!v || !r) return Val{};
    code().op2(OP_REF, r.op, o.op);
    if (p->numericKey && fitsInteger(p->number)) {
      Val k = temp();
      if (!k) return k;
      code().op2(OP_SETINT, k.op, int32_t(p->number));
      code().op2(OP_ELEMENT, r.op, k.op);
      release(k);
    } else if (p->numericKey) {
      return error(p, "property key must be a name, a string or an integer"), Val{};
    } else {
      code().op2(OP_MEMBER, r.op, name(p->text));
    }
    code().op2(OP_STORE, r.op, v.op);
    release(r);
    release(v);
  }
  return o;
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
      Val v = expr(n->a);
      Val t = temp();
      if (!v || !t) return Val{};
      c.op2(OP_SETINT, t.op, 0);
      c.op2(n->op == Tok::Minus ? OP_SUB : OP_ADD, t.op, v.op);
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
      // Nothing can be removed from an object here; the expression is true.
      Val t = temp();
      if (t) c.op2(OP_SETBOOL, t.op, 1);
      return t;
    }
    default:
      error(n, "operator cannot be compiled");
      return Val{};
  }
}

// x >>> n: SHR sign-extends, so the top n bits are masked off afterwards; a shift by
// zero only turns a negative number into its unsigned value.
Val Gen::unsignedShift(Val left, const Node* right) {
  CodeBuffer& c = code();
  Val t = own(left);
  Val s = own(expr(right));
  Val m = temp();
  Val w = temp();
  if (!t || !s || !m || !w) return Val{};
  int zero = c.newLabel(), end = c.newLabel();
  c.op2(OP_SETINT, m.op, 31);
  c.op2(OP_AND, s.op, m.op);
  c.condJump(OP_JFALSE, s.op, zero);
  c.op2(OP_SHR, t.op, s.op);
  c.op2(OP_SETINT, w.op, 32);
  c.op2(OP_SUB, w.op, s.op);
  c.op2(OP_SETINT, m.op, -1);
  c.op2(OP_SHL, m.op, w.op);
  c.op1(OP_BNOT, m.op);
  c.op2(OP_AND, t.op, m.op);
  c.jump(end);
  place(zero);
  c.op2(OP_SETINT, m.op, 0);
  c.op2(OP_GT, m.op, t.op);
  c.condJump(OP_JFALSE, m.op, end);
  c.setNum(w.op, 4294967296.0);
  c.op2(OP_ADD, t.op, w.op);
  place(end);
  release(s);
  release(m);
  release(w);
  return t;
}

Val Gen::binary(const Node* n) {
  CodeBuffer& c = code();
  Tok op = n->op;
  if (op == Tok::In) return error(n, "the 'in' operator cannot be compiled"), Val{};
  if (op == Tok::Instanceof) return error(n, "'instanceof' cannot be compiled"), Val{};
  if (op == Tok::Plus && isStaticString(n->b) && !isStaticString(n->a)) {
    // ADD of a number and a string adds numerically; JavaScript concatenates. With
    // a string on the right known here, the left is turned into text first.
    Val t = temp();
    if (!t) return t;
    c.op2(OP_SETSTR, t.op, int32_t(pool(u"")));
    Val left = expr(n->a);
    if (!left) return left;
    c.op2(OP_ADD, t.op, left.op);
    release(left);
    Val right = expr(n->b);
    if (!right) return right;
    c.op2(OP_ADD, t.op, right.op);
    release(right);
    return t;
  }
  Val left = expr(n->a);
  if (!left) return left;
  if (op == Tok::UShr) return unsignedShift(left, n->b);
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
    case Tok::Eq: case Tok::StrictEq: c.op2(OP_EQ, t.op, right.op); break;
    case Tok::Ne: case Tok::StrictNe:
      c.op2(OP_EQ, t.op, right.op);
      c.op1(OP_NOT, t.op);   // EQ gives a boolean, which NOT reads correctly
      break;
    case Tok::Gt: c.op2(OP_GT, t.op, right.op); break;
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

Val Gen::assign(const Node* n, bool want) {
  CodeBuffer& c = code();
  const Node* target = n->a;
  bool plain = n->op == Tok::Assign;
  if (target->kind == NodeKind::Name) {
    if (isUndefinedName(target)) return error(target, "cannot assign to undefined"), Val{};
    int32_t var = name(target->text);
    if (plain && fn_->withDepth > 0) {
      // Inside with, a name may be a member of the with-object: REF resolves it
      // there (a plain store would create a variable instead).
      Val v = expr(n->b);
      Val r = temp();
      if (!v || !r) return Val{};
      c.op2(OP_REF, r.op, var);
      c.op2(OP_STORE, r.op, v.op);
      release(r);
      return v;
    }
    if (plain) {
      if (!want && n->b->kind == NodeKind::Call) {
        if (!call(n->b, nullptr)) return Val{};
        c.op2(OP_MOVE, var, kReturnOperand);
        return Val{var, 0};
      }
      Val v = expr(n->b);
      if (!v) return v;
      c.op2(OP_MOVE, var, v.op);
      return v;
    }
    if (n->op == Tok::UShrAssign) {
      Val t = unsignedShift(Val{var, 0}, n->b);
      if (!t) return t;
      c.op2(OP_MOVE, var, t.op);
      return t;
    }
    // Compound assignment to a variable works in place.
    Val v = expr(n->b);
    if (!v) return v;
    c.op2(arithmeticOpcode(n->op), var, v.op);
    release(v);
    return want ? own(Val{var, 0}) : Val{var, 0};
  }
  Ref r = refChain(target);
  if (!r.ref) return Val{};
  Val result;
  if (plain) {
    result = expr(n->b);
    if (!result) return result;
    c.op2(OP_STORE, r.ref.op, result.op);
  } else {
    Val t = temp();
    if (!t) return t;
    c.op2(OP_MOVE, t.op, r.ref.op);
    if (n->op == Tok::UShrAssign) {
      t = unsignedShift(t, n->b);
      if (!t) return t;
    } else {
      Val v = expr(n->b);
      if (!v) return v;
      c.op2(arithmeticOpcode(n->op), t.op, v.op);
      release(v);
    }
    c.op2(OP_STORE, r.ref.op, t.op);
    result = t;
  }
  release(r);
  if (!want) {
    release(result);
    return Val{name(kNoSuchMember), 0};   // any non-failing operand
  }
  return result;
}

Val Gen::update(const Node* n, bool want) {
  CodeBuffer& c = code();
  uint8_t opcode = n->op == Tok::PlusPlus ? OP_INC : OP_DEC;
  const Node* target = n->a;
  if (target->kind == NodeKind::Name) {
    if (isUndefinedName(target)) return error(target, "cannot assign to undefined"), Val{};
    int32_t var = name(target->text);
    if (!want) {
      c.op1(opcode, var);
      return Val{var, 0};
    }
    Val t = temp();
    if (!t) return t;
    if (n->prefix) {
      c.op1(opcode, var);
      c.op2(OP_MOVE, t.op, var);
    } else {
      c.op2(OP_MOVE, t.op, var);
      c.op1(opcode, var);
    }
    return t;
  }
  Ref r = refChain(target);
  Val t = temp();
  if (!r.ref || !t) return Val{};
  c.op2(OP_MOVE, t.op, r.ref.op);
  Val old;
  if (want && !n->prefix) {
    old = temp();
    if (!old) return old;
    c.op2(OP_MOVE, old.op, t.op);
  }
  c.op1(opcode, t.op);
  c.op2(OP_STORE, r.ref.op, t.op);
  release(r);
  if (!want) {
    release(t);
    return Val{name(kNoSuchMember), 0};
  }
  if (old) {
    release(t);
    return old;
  }
  return t;
}

}  // namespace sxc
