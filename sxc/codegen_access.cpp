// Calls, member and element access, literals that build objects, and assignments.
// Members and elements are written through reference chains (REF, MEMBER, ELEMENT,
// STORE) and read with GETMEMBER and GETELEM, which never create one.
#include <string>
#include "mq/script/js_opcodes.h"
#include "sxc/codegen_internal.h"
#include "sxc/codegen_util.h"
#include "sxc/constants.h"

namespace sxc {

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
bool Gen::emitCall(int32_t object, const std::u16string& method, const std::vector<Val>& args,
                   uint8_t opcode) {
  CodeBuffer& c = code();
  c.op(OP_FRAME);
  for (const Val& a : args) c.op1(OP_ARG, a.op);
  c.op2(opcode, object, int32_t(pool(method)));
  for (const Val& a : args) release(a);
  fn_->madeCall = true;
  return true;
}

// o[key](args) runs as o[key].call(o, args): the machine calls by a fixed name, and call
// gives the method its object as "this".
bool Gen::computedMethodCall(const Node* n, Val* out) {
  const Node* callee = n->a;
  Val base = own(expr(callee->a));
  if (!base) return false;
  Val method = temp();
  if (!method) return false;
  code().op2(OP_MOVE, method.op, base.op);
  Val key = expr(callee->b);
  if (!key) return false;
  code().op2(OP_GETELEM, method.op, key.op);
  release(key);
  std::vector<Val> args{base};
  if (!arguments(n->list, &args)) return false;
  emitCall(method.op, u"call", args);
  release(method);
  if (out) {
    *out = temp();
    if (!*out) return false;
    code().op2(OP_MOVE, out->op, kReturnOperand);
  }
  return true;
}

bool Gen::call(const Node* n, Val* out, uint8_t opcode) {
  const Node* callee = n->a;
  int32_t object = 0;
  std::u16string method;
  Ref chain;
  // o['name'](...) is o.name(...): "this" is o. A key that may be an element index
  // ('1', '-2') is left to the element path.
  bool constantKey = callee->kind == NodeKind::Index && callee->b->kind == NodeKind::String &&
                     !callee->b->text.empty() && callee->b->text[0] != u'-' &&
                     (callee->b->text[0] < u'0' || callee->b->text[0] > u'9') &&
                     callee->b->text.find(u'\0') == std::u16string::npos;
  if (callee->kind == NodeKind::Index && !constantKey && opcode == OP_CALL)
    return computedMethodCall(n, out);
  if (callee->kind == NodeKind::Member || constantKey) {
    const Node* o = callee->a;
    method = constantKey ? callee->b->text : callee->text;
    if (o->kind == NodeKind::Name && !isUndefinedName(o)) {
      object = name(o->text);
    } else if (o->kind == NodeKind::This) {
      object = name(u"this");
    } else {
      // The object of a longer expression is read as any value is: objects are shared,
      // so 'this' in the method is the real object, and a member found on a prototype
      // (this.initialize.apply(...)) is not shadowed by an undefined one made here.
      chain = Ref{own(expr(o)), Val{}};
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
  emitCall(object, method, args, opcode);
  release(chain);
  if (out) {
    *out = temp();
    if (!*out) return false;
    code().op2(OP_MOVE, out->op, kReturnOperand);
  }
  return true;
}

// new F(args) runs F with a new object of F.prototype as "this"; a native class name
// runs its constructor.
bool Gen::newCall(const Node* n, Val* out) { return call(n, out, OP_NEW); }

// The links before the last one of a.b.c = v are read, not made: a.b may be found on a
// prototype, and a missing one is undefined rather than a new member of a.
Ref Gen::refBase(const Node* n) {
  Ref r;
  int32_t variable = 0;
  if (n->kind == NodeKind::Name && !isUndefinedName(n)) variable = name(n->text);
  else if (n->kind == NodeKind::This) variable = name(u"this");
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

// Reads copy the object's reference (not the object) and read the member in place;
// nothing is created.
Val Gen::memberRead(const Node* n) {
  Val t = own(expr(n->a));
  if (!t) return t;
  code().op2(OP_GETMEMBER, t.op, name(n->text));
  return t;
}

Val Gen::indexRead(const Node* n) {
  Val t = own(expr(n->a));
  if (!t) return t;
  Val key = expr(n->b);
  if (!key) return key;
  code().op2(OP_GETELEM, t.op, key.op);
  release(key);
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
  if (!n->list.empty() && !n->list.back()) {
    // Trailing holes count in the length ([1, , ] has two elements) but set no element.
    Val k = temp();
    Val r = temp();
    if (!k || !r) return Val{};
    code().op2(OP_SETINT, k.op, int32_t(n->list.size()));
    code().op2(OP_REF, r.op, a.op);
    code().op2(OP_MEMBER, r.op, name(u"length"));
    code().op2(OP_STORE, r.op, k.op);
    release(r);
    release(k);
  }
  return a;
}

Val Gen::objectLiteral(const Node* n) {
  emitCall(0, u"Object", {});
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
    if (assignsName(n->b, target->text)) {
      // x += (x *= 2) adds to the x read before the right side changed it.
      Val t = own(Val{var, 0});
      if (!t) return t;
      Val v = expr(n->b);
      if (!v) return v;
      c.op2(arithmeticOpcode(n->op), t.op, v.op);
      release(v);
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
    Val v = expr(n->b);
    if (!v) return v;
    c.op2(arithmeticOpcode(n->op), t.op, v.op);
    release(v);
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
