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

JSNode* fallbackFor(uint8_t op) {
  switch (op) {
    case OP_ADD: case OP_SUB: case OP_MUL: case OP_MOD: return newNaN();
    case OP_EQ: case OP_GT: case OP_GE: return newBoolean(0);
    default: return newUndefined();
  }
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

void opInteger(uint8_t op, JSNode* dest, JSNode* a, JSNode* b) {
  int32_t x, y;
  if (!toInteger(a, &x) || !toInteger(b, &y)) return setNodeEmpty(dest, JSK_NAN);
  uint32_t ux = uint32_t(x);
  int32_t r = 0;
  switch (op) {
    case OP_AND: r = x & y; break;
    case OP_OR: r = x | y; break;
    case OP_XOR: r = x ^ y; break;
    case OP_SHL: r = int32_t(ux << (y & 31)); break;
    case OP_SHR: r = x >> (y & 31); break;
  }
  setNodeInt(dest, JSK_INTEGER, r);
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

bool opCompare(uint8_t op, JSNode* a, JSNode* b) {
  double x, y;
  if (!toNumber(a, &x) || !toNumber(b, &y)) return false;
  double ax = truncate32(x);   // the left side is compared as a truncated integer
  return op == OP_GT ? ax > y : ax >= y;
}

bool execUnary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (!resolveTarget(vm, in->a, &t)) return storeNew(vm, in->a, newUndefined());
  if (!writable(vm, t.node)) return false;
  double v;
  int32_t i;
  switch (in->op) {
    case OP_INC:
    case OP_DEC:
      if (!toNumber(t.value, &v)) setNodeEmpty(t.node, JSK_NAN);
      else setNodeNumber(t.node, in->op == OP_INC ? v + 1 : v - 1);
      return true;
    default:
      if (!toInteger(t.value, &i)) setNodeEmpty(t.node, JSK_NAN);
      else if (in->op == OP_BNOT) setNodeInt(t.node, JSK_INTEGER, ~i);
      else setBool(t.node, in->op == OP_BOOL ? i != 0 : i == 0);
      return true;
  }
}

bool execBinary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (in->op == OP_ADD) {
    t.node = t.value = resolveOperand(vm, in->a, true);
  } else if (!resolveTarget(vm, in->a, &t)) {
    t.node = nullptr;
  }
  JSNode* b = t.node ? resolveOperand(vm, in->b, true) : nullptr;
  if (!t.node || !b) return storeNew(vm, in->a, fallbackFor(in->op));
  if (!writable(vm, t.node)) return false;
  switch (in->op) {
    case OP_ADD: return opAdd(vm, t.node, b);
    case OP_SUB: opSub(t.node, t.value, b); break;
    case OP_MUL: opMul(t.node, t.value, b); break;
    case OP_DIV: opDiv(t.node, t.value, b); break;
    case OP_MOD: opMod(t.node, t.value, b); break;
    case OP_EQ: setBool(t.node, opEq(t.value, b)); break;
    case OP_GT:
    case OP_GE: setBool(t.node, opCompare(in->op, t.value, b)); break;
    default: opInteger(in->op, t.node, t.value, b); break;
  }
  return true;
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

}  // namespace

bool execData(JSVirtualMachine* vm, JSInstruction* in) {
  switch (in->op) {
    case OP_INC: case OP_DEC: case OP_BOOL: case OP_BNOT: case OP_NOT:
      return execUnary(vm, in);
    case OP_MOVE: return execMove(vm, in);
    case OP_SETINT: return storeNew(vm, in->a, newInteger(in->b));
    case OP_SETNUM: return storeNew(vm, in->a, newNumber(in->d));
    case OP_SETBOOL: return storeNew(vm, in->a, newBoolean(in->b != 0));
    case OP_SETSTR: {
      const WChar* text = imagePoolText(vm->currentImage, uint32_t(in->b));
      if (!text) return false;
      return storeNew(vm, in->a, newString(text));
    }
    default: return execBinary(vm, in);
  }
}
