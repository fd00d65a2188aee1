// The data operations: each writes its result in place into the target node.
#include <cmath>
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"

namespace {

// The target a: its node (written in place) and its value (read).
struct Target {
  JSNode* node = nullptr;
  JSNode* value = nullptr;
};

bool resolveTarget(JSVirtualMachine* vm, int32_t operand, Target* t) {
  JSNode* raw = resolveOperand(vm, operand, false);
  if (!raw) return false;
  bool isReference = raw->kind == JSK_REFERENCE;
  t->value = deref(vm, raw);
  t->node = isReference ? raw : t->value;   // a live member may have been refreshed
  return t->value != nullptr;
}

bool storeNew(JSVirtualMachine* vm, int32_t operand, JSNode* node) {
  if (!node) {
    vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0);
    return false;
  }
  if (storeOperand(vm, operand, node)) return true;
  freeNode(node);
  // An index without an entry was reported by the store already.
  if (operand < 0 || imageNameValid(vm->currentImage, uint32_t(operand)))
    vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
  return false;
}

// Installed objects (Global, Math, host objects) are never turned into numbers.
bool writable(JSVirtualMachine* vm, const JSNode* n) {
  if (!(n->flags & JSF_FIXED)) return true;
  vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
  return false;
}

int32_t infinitySign(const JSNode* n) { return nodeInt(n) < 0 ? -1 : 1; }

void setBool(JSNode* n, bool v) { setNodeInt(n, JSK_BOOLEAN, v ? 1 : 0); }

// Truncation toward zero as the processor converts: no 32-bit form gives INT32_MIN.
int32_t truncate32(double d) {
  double t = std::trunc(d);
  return (t >= -2147483648.0 && t <= 2147483647.0) ? int32_t(t) : INT32_MIN;
}

void numericResult(JSNode* dest, bool ok, double v) {
  if (ok) setNodeNumber(dest, v);
  else setNodeEmpty(dest, JSK_NAN);
}

bool opAdd(JSVirtualMachine* vm, JSNode* a, JSNode* b) {
  if (a->kind == JSK_INFINITY) return true;
  if (b->kind == JSK_INFINITY) {
    setNodeInt(a, JSK_INFINITY, infinitySign(b));
    return true;
  }
  if (a->kind == JSK_STRING) {
    // Text operands are joined straight from their payloads, without a copy.
    WStringPtr converted(isTextKind(b) ? nullptr : toText(b));
    if (!isTextKind(b) && !converted) {
      vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
      return false;
    }
    const WChar* tail = converted ? converted.get() : nodeText(b);
    size_t n = nodeTextUnits(a), m = converted ? wlen(tail) : nodeTextUnits(b);
    JSNode* joined = newStringJoin(nodeText(a), n, tail, m);
    if (!joined) {
      vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0);
      return false;
    }
    JSNode* old = replaceNodeKeep(joined, a);
    if (!old) {
      freeNode(joined);
      vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
      return false;
    }
    deferFree(vm, old);
    return true;
  }
  double x, y;
  bool ok = toNumber(a, &x) && toNumber(b, &y);
  numericResult(a, ok, ok ? x + y : 0);
  return true;
}

void opSub(JSNode* dest, JSNode* a, JSNode* b) {
  if (a->kind == JSK_INFINITY) return setNodeInt(dest, JSK_INFINITY, infinitySign(a));
  if (b->kind == JSK_INFINITY) return setNodeInt(dest, JSK_INFINITY, -infinitySign(b));
  double x, y;
  bool ok = toNumber(a, &x) && toNumber(b, &y);
  numericResult(dest, ok, ok ? x - y : 0);
}

bool isNegative(const JSNode* n) {
  if (n->kind == JSK_INFINITY) return infinitySign(n) < 0;
  double v;
  return toNumber(n, &v) && v < 0;
}

void opMul(JSNode* dest, JSNode* a, JSNode* b) {
  if (a->kind == JSK_INFINITY || b->kind == JSK_INFINITY)
    return setNodeInt(dest, JSK_INFINITY, isNegative(a) != isNegative(b) ? -1 : 1);
  double x, y;
  bool ok = toNumber(a, &x) && toNumber(b, &y);
  numericResult(dest, ok, ok ? x * y : 0);
}

bool unreadable(const JSNode* n) {
  double v;
  return n->kind == JSK_NAN || (n->kind == JSK_STRING && !toNumber(n, &v));
}

void opDiv(JSNode* dest, JSNode* a, JSNode* b) {
  double x, y;
  bool ax = toNumber(a, &x), by = toNumber(b, &y);
  bool aInf = a->kind == JSK_INFINITY, bInf = b->kind == JSK_INFINITY;
  if (ax && by) {
    if (y != 0) return setNodeNumber(dest, x / y);
    if (x == 0) return setNodeInt(dest, JSK_INTEGER, 0);
    return setNodeInt(dest, JSK_INFINITY, x < 0 ? -1 : 1);
  }
  if (unreadable(a) || unreadable(b)) return setNodeEmpty(dest, JSK_NAN);
  if (aInf && bInf) return setNodeInt(dest, JSK_INTEGER, infinitySign(a) * infinitySign(b));
  if (aInf && by) {
    int32_t sign = infinitySign(a);
    if (y < 0) sign = -sign;
    return setNodeInt(dest, JSK_INFINITY, sign);
  }
  if (ax && bInf) return setNodeInt(dest, JSK_INTEGER, 0);
  setNodeEmpty(dest, JSK_NAN);
}

void opMod(JSNode* dest, JSNode* a, JSNode* b) {
  double x, y;
  bool ok = toNumber(a, &x) && toNumber(b, &y) && y != 0;
  numericResult(dest, ok, ok ? std::fmod(x, y) : 0);
}

int32_t bitAnd(int32_t x, int32_t y) { return x & y; }
int32_t bitOr(int32_t x, int32_t y) { return x | y; }
int32_t bitXor(int32_t x, int32_t y) { return x ^ y; }
int32_t shiftLeft(int32_t x, int32_t y) { return int32_t(uint32_t(x) << (y & 31)); }
int32_t shiftRight(int32_t x, int32_t y) { return x >> (y & 31); }

template <int32_t (*F)(int32_t, int32_t)>
void opInteger(JSNode* dest, JSNode* a, JSNode* b) {
  int32_t x, y;
  if (!toInteger(a, &x) || !toInteger(b, &y)) return setNodeEmpty(dest, JSK_NAN);
  setNodeInt(dest, JSK_INTEGER, F(x, y));
}

bool opEq(JSNode* a, JSNode* b) {
  uint16_t k = a->kind;
  if ((k & 1) || k == JSK_BOOLEAN) {
    int32_t y;
    return toInteger(b, &y) && nodeInt(a) == y;
  }
  if (k == JSK_NUMBER) {
    double y;
    return toNumber(b, &y) && nodeDouble(a) == y;
  }
  if (k & 2) {
    if (b->kind != JSK_STRING) return false;
    return wcompare(nodeText(a), nodeText(b)) == 0 &&
           wlen(nodeText(a)) == wlen(nodeText(b));
  }
  if (b->kind != k) return false;
  return k == JSK_UNDEFINED || a == b;
}

// The left side is compared as a truncated integer.
bool truncatedAbove(JSNode* a, JSNode* b, bool orEqual) {
  double x, y;
  if (!toNumber(a, &x) || !toNumber(b, &y)) return false;
  double ax = truncate32(x);
  return orEqual ? ax >= y : ax > y;
}

void opEqual(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, opEq(a, b)); }
void opGreater(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, truncatedAbove(a, b, false)); }
void opGreaterEqual(JSNode* dest, JSNode* a, JSNode* b) {
  setBool(dest, truncatedAbove(a, b, true));
}

void opIncrement(JSNode* dest, JSNode* v) {
  double x;
  if (!toNumber(v, &x)) setNodeEmpty(dest, JSK_NAN);
  else setNodeNumber(dest, x + 1);
}

void opDecrement(JSNode* dest, JSNode* v) {
  double x;
  if (!toNumber(v, &x)) setNodeEmpty(dest, JSK_NAN);
  else setNodeNumber(dest, x - 1);
}

void opBool(JSNode* dest, JSNode* v) {
  int32_t i;
  if (!toInteger(v, &i)) setNodeEmpty(dest, JSK_NAN);
  else setBool(dest, i != 0);
}

void opBitNot(JSNode* dest, JSNode* v) {
  int32_t i;
  if (!toInteger(v, &i)) setNodeEmpty(dest, JSK_NAN);
  else setNodeInt(dest, JSK_INTEGER, ~i);
}

void opNot(JSNode* dest, JSNode* v) {
  int32_t i;
  if (!toInteger(v, &i)) setNodeEmpty(dest, JSK_NAN);
  else setBool(dest, i == 0);
}

// A unary operator rewrites a in place; an unresolved a becomes undefined.
template <void (*Op)(JSNode* dest, JSNode* value)>
bool unary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (!resolveTarget(vm, in->a, &t)) return storeNew(vm, in->a, newUndefined());
  if (!writable(vm, t.node)) return false;
  Op(t.node, t.value);
  return true;
}

JSNode* newFalse() { return newBoolean(0); }

// A binary operator rewrites a in place; when a or b is unresolved, a gets Fallback.
template <JSNode* (*Fallback)(), void (*Op)(JSNode* dest, JSNode* a, JSNode* b)>
bool binary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (!resolveTarget(vm, in->a, &t)) t.node = nullptr;
  JSNode* b = t.node ? resolveOperand(vm, in->b, true) : nullptr;
  if (!t.node || !b) return storeNew(vm, in->a, Fallback());
  if (!writable(vm, t.node)) return false;
  Op(t.node, t.value, b);
  return true;
}

}  // namespace

bool execInc(JSVirtualMachine* vm, JSInstruction* in) { return unary<opIncrement>(vm, in); }
bool execDec(JSVirtualMachine* vm, JSInstruction* in) { return unary<opDecrement>(vm, in); }
bool execBool(JSVirtualMachine* vm, JSInstruction* in) { return unary<opBool>(vm, in); }
bool execBNot(JSVirtualMachine* vm, JSInstruction* in) { return unary<opBitNot>(vm, in); }
bool execNot(JSVirtualMachine* vm, JSInstruction* in) { return unary<opNot>(vm, in); }

// ADD writes into the node a refers to, not over a reference that a holds.
bool execAdd(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* a = resolveOperand(vm, in->a, true);
  JSNode* b = a ? resolveOperand(vm, in->b, true) : nullptr;
  if (!a || !b) return storeNew(vm, in->a, newNaN());
  if (!writable(vm, a)) return false;
  return opAdd(vm, a, b);
}

bool execSub(JSVirtualMachine* vm, JSInstruction* in) { return binary<newNaN, opSub>(vm, in); }
bool execMul(JSVirtualMachine* vm, JSInstruction* in) { return binary<newNaN, opMul>(vm, in); }
bool execMod(JSVirtualMachine* vm, JSInstruction* in) { return binary<newNaN, opMod>(vm, in); }
bool execDiv(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opDiv>(vm, in);
}
bool execAnd(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opInteger<bitAnd>>(vm, in);
}
bool execOr(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opInteger<bitOr>>(vm, in);
}
bool execXor(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opInteger<bitXor>>(vm, in);
}
bool execShl(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opInteger<shiftLeft>>(vm, in);
}
bool execShr(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opInteger<shiftRight>>(vm, in);
}
bool execEq(JSVirtualMachine* vm, JSInstruction* in) { return binary<newFalse, opEqual>(vm, in); }
bool execGt(JSVirtualMachine* vm, JSInstruction* in) { return binary<newFalse, opGreater>(vm, in); }
bool execGe(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newFalse, opGreaterEqual>(vm, in);
}

bool execMove(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* source = resolveOperand(vm, in->b, true);
  if (!source) {
    reportUnresolved(vm, in->b);
    return false;
  }
  if (!storeNew(vm, in->a, copyNode(source))) return false;
  if (in->a == kReturnRegister) in->returned = true;
  return true;
}

bool execSetInt(JSVirtualMachine* vm, JSInstruction* in) {
  return storeNew(vm, in->a, newInteger(in->b));
}

bool execSetNum(JSVirtualMachine* vm, JSInstruction* in) {
  return storeNew(vm, in->a, newNumber(in->d));
}

bool execSetBool(JSVirtualMachine* vm, JSInstruction* in) {
  return storeNew(vm, in->a, newBoolean(in->b != 0));
}

bool execSetStr(JSVirtualMachine* vm, JSInstruction* in) {
  const WChar* text = imagePoolText(vm->currentImage, uint32_t(in->b));
  if (!text) return false;
  return storeNew(vm, in->a, newString(text));
}
