// The data operations: each writes its result in place into the target node.
#include <cmath>
#include <cstring>
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_share.h"

namespace {

// The target a: its node (written in place) and its value (read).
struct Target {
  JSNode* node = nullptr;
  JSNode* value = nullptr;
};

// Integers and doubles read without the general conversion.
inline double numberOf(const JSNode* n) {
  if (n->kind == JSK_INTEGER) return nodeInt(n);
  if (n->kind == JSK_NUMBER) return nodeDouble(n);
  return toNumberValue(n);
}

inline int32_t int32Of(const JSNode* n) { return n->kind == JSK_INTEGER ? nodeInt(n) : toInt32(n); }

bool resolveTarget(JSVirtualMachine* vm, int32_t operand, Target* t) {
  JSNode* raw = resolveOperand(vm, operand, false);
  if (!raw) return false;
  if (raw->kind != JSK_REFERENCE && !(raw->flags & JSF_LIVE)) {   // the value itself
    t->node = t->value = raw;
    return true;
  }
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

void setBool(JSNode* n, bool v) { setNodeInt(n, JSK_BOOLEAN, v ? 1 : 0); }

// A number result: NaN and the infinities have kinds of their own.
void setNumeric(JSNode* dest, double v) {
  if (std::isnan(v)) setNodeEmpty(dest, JSK_NAN);
  else if (std::isinf(v)) setNodeInt(dest, JSK_INFINITY, v < 0 ? -1 : 1);
  else setNodeNumber(dest, v);
}

}  // namespace

JSNode* rewritableTarget(JSVirtualMachine* vm, int32_t operand) {
  JSNode* n = storeTarget(vm, operand);
  return n && isRewritable(n) ? n : nullptr;
}

bool storeInPlace(JSVirtualMachine* vm, int32_t operand, JSNode* value) {
  JSNode* dest = rewritableTarget(vm, operand);
  if (!dest) return false;
  if (isSmallValue(value)) return copySmallValue(dest, value), true;
  // What shareValue gives as a plain reference: no object moves into the heap.
  if (value->kind == JSK_SCOPE || (isSharedKind(value) && (value->flags & (JSF_FIXED | JSF_HEAP))))
    return setNodeReference(dest, value);
  return false;
}

namespace {

bool isTextValue(const JSNode* n) { return isTextKind(n) || isObjectKind(n); }

bool replaceWithJoin(JSVirtualMachine* vm, JSNode* a, const WChar* x, size_t n, const WChar* y,
                     size_t m) {
  JSNode* joined = newStringJoinGrowable(x, n, y, m);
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

// + joins text when either side is a string or an object (ToPrimitive gives text).
bool opAdd(JSVirtualMachine* vm, JSNode* a, JSNode* b) {
  if (a->kind == JSK_INTEGER && b->kind == JSK_INTEGER) {
    setNodeNumber(a, double(int64_t(nodeInt(a)) + nodeInt(b)));
    return true;
  }
  if (!isTextValue(a) && !isTextValue(b)) {
    setNumeric(a, toNumberValue(a) + toNumberValue(b));
    return true;
  }
  // Text operands are joined straight from their payloads, without a copy.
  WStringPtr left(isTextKind(a) ? nullptr : toText(a));
  WStringPtr right(isTextKind(b) ? nullptr : toText(b));
  if ((!isTextKind(a) && !left) || (!isTextKind(b) && !right)) {
    vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
    return false;
  }
  const WChar* x = left ? left.get() : nodeText(a);
  const WChar* y = right ? right.get() : nodeText(b);
  size_t n = left ? wlen(x) : nodeTextUnits(a), m = right ? wlen(y) : nodeTextUnits(b);
  // s += t appends where the string's memory has room: the text b gives was read
  // before a changes, and a copy of a's own units lands past them.
  if (!left && appendTextInPlace(a, y, m)) return true;
  return replaceWithJoin(vm, a, x, n, y, m);
}

// dest = a + b where a is a shared object that must not change.
bool addOver(JSVirtualMachine* vm, JSNode* dest, JSNode* a, JSNode* b) {
  WStringPtr left(toText(a));
  WStringPtr right(isTextKind(b) ? nullptr : toText(b));
  if (!left || (!isTextKind(b) && !right)) {
    vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
    return false;
  }
  const WChar* y = right ? right.get() : nodeText(b);
  size_t m = right ? wlen(y) : nodeTextUnits(b);
  return replaceWithJoin(vm, dest, left.get(), wlen(left.get()), y, m);
}

void opSub(JSNode* dest, JSNode* a, JSNode* b) {
  setNumeric(dest, numberOf(a) - numberOf(b));
}
void opMul(JSNode* dest, JSNode* a, JSNode* b) {
  setNumeric(dest, numberOf(a) * numberOf(b));
}
void opDiv(JSNode* dest, JSNode* a, JSNode* b) {
  setNumeric(dest, numberOf(a) / numberOf(b));
}
void opMod(JSNode* dest, JSNode* a, JSNode* b) {
  setNumeric(dest, std::fmod(toNumberValue(a), toNumberValue(b)));
}

int32_t bitAnd(int32_t x, int32_t y) { return x & y; }
int32_t bitOr(int32_t x, int32_t y) { return x | y; }
int32_t bitXor(int32_t x, int32_t y) { return x ^ y; }
int32_t shiftLeft(int32_t x, int32_t y) { return int32_t(uint32_t(x) << (y & 31)); }
int32_t shiftRight(int32_t x, int32_t y) { return x >> (y & 31); }

template <int32_t (*F)(int32_t, int32_t)>
void opInteger(JSNode* dest, JSNode* a, JSNode* b) {
  setNodeInt(dest, JSK_INTEGER, F(int32Of(a), int32Of(b)));
}

void opUnsignedShift(JSNode* dest, JSNode* a, JSNode* b) {
  setNodeNumber(dest, double(uint32_t(int32Of(a)) >> (uint32_t(int32Of(b)) & 31)));
}

bool sameText(const JSNode* a, const JSNode* b) {
  size_t n = nodeTextUnits(a);
  return n == nodeTextUnits(b) && std::memcmp(nodeText(a), nodeText(b), n * 2) == 0;
}

// Code-unit order of two strings: negative, zero or positive.
int compareText(const JSNode* a, const JSNode* b) {
  size_t n = nodeTextUnits(a), m = nodeTextUnits(b);
  const WChar* x = nodeText(a);
  const WChar* y = nodeText(b);
  for (size_t i = 0; i < n && i < m; i++)
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  return n < m ? -1 : n > m ? 1 : 0;
}

// An object compared with a primitive is compared by its text.
bool primitiveEqual(JSNode* object, JSNode* other) {
  WStringPtr text(toText(object));
  if (!text) return false;
  JSNode* s = newString(text.get(), wlen(text.get()));
  if (!s) return false;
  bool equal = isTextKind(other) ? sameText(s, other) : toNumberValue(s) == toNumberValue(other);
  freeNode(s);
  return equal;
}

bool looseEqual(JSNode* a, JSNode* b) {
  bool au = isNullOrUndefined(a), bu = isNullOrUndefined(b);
  if (au || bu) return au && bu;
  bool ao = isObjectKind(a), bo = isObjectKind(b);
  if (ao && bo) return a == b;
  if (ao) return primitiveEqual(a, b);
  if (bo) return primitiveEqual(b, a);
  if (isTextKind(a) && isTextKind(b)) return sameText(a, b);
  return toNumberValue(a) == toNumberValue(b);
}

int typeClass(const JSNode* n) {
  if (isNumberKind(n)) return 1;
  if (isTextKind(n)) return 2;
  if (isObjectKind(n)) return 3;
  if (n->kind == JSK_NULL) return 5;
  return n->kind == JSK_BOOLEAN ? 4 : 0;
}

bool strictEqual(JSNode* a, JSNode* b) {
  int t = typeClass(a);
  if (t != typeClass(b)) return false;
  switch (t) {
    case 1: return toNumberValue(a) == toNumberValue(b);
    case 2: return sameText(a, b);
    case 3: return a == b;
    case 4: return nodeInt(a) == nodeInt(b);
    default: return true;
  }
}

// The abstract relational comparison: text order for two strings, else numbers
// (NaN compares false); objects compare by their text.
bool above(JSNode* a, JSNode* b, bool orEqual) {
  if (a->kind == JSK_INTEGER && b->kind == JSK_INTEGER) {
    int32_t x = nodeInt(a), y = nodeInt(b);
    return orEqual ? x >= y : x > y;
  }
  // An object with a number of its own (a date) compares by it, as its valueOf gives.
  double own;
  bool an = isObjectKind(a) && builtinObjectNumber(a, &own), bn = isObjectKind(b) && builtinObjectNumber(b, &own);
  WStringPtr at(isObjectKind(a) && !an ? toText(a) : nullptr), bt(isObjectKind(b) && !bn ? toText(b) : nullptr);
  JSNode* x = at ? newString(at.get(), wlen(at.get())) : a;
  JSNode* y = bt ? newString(bt.get(), wlen(bt.get())) : b;
  bool result = false;
  if (x && y) {
    if (isTextKind(x) && isTextKind(y)) {
      int c = compareText(x, y);
      result = orEqual ? c >= 0 : c > 0;
    } else {
      double p = toNumberValue(x), q = toNumberValue(y);
      result = orEqual ? p >= q : p > q;
    }
  }
  if (x != a) freeNode(x);
  if (y != b) freeNode(y);
  return result;
}

void opEqual(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, looseEqual(a, b)); }
void opStrictEqual(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, strictEqual(a, b)); }
void opGreater(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, above(a, b, false)); }
void opGreaterEqual(JSNode* dest, JSNode* a, JSNode* b) { setBool(dest, above(a, b, true)); }

void opIncrement(JSNode* dest, JSNode* v) { setNumeric(dest, numberOf(v) + 1); }
void opDecrement(JSNode* dest, JSNode* v) { setNumeric(dest, numberOf(v) - 1); }
void opBool(JSNode* dest, JSNode* v) { setBool(dest, truthValue(v)); }
void opBitNot(JSNode* dest, JSNode* v) { setNodeInt(dest, JSK_INTEGER, ~toInt32(v)); }
void opNot(JSNode* dest, JSNode* v) { setBool(dest, !truthValue(v)); }

// The operands an operator reads after ToPrimitive: objects with a script valueOf or
// toString are converted (the temporaries are freed with the struct).
struct Primitives {
  JSNode* a = nullptr;
  JSNode* b = nullptr;
  ~Primitives() {
    freeNode(a);
    freeNode(b);
  }
};

// A unary operator rewrites a in place; an unresolved a becomes undefined. Number
// operators read an object through its script valueOf or toString first.
template <void (*Op)(JSNode* dest, JSNode* value), bool numeric = true>
bool unary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (!resolveTarget(vm, in->a, &t)) return storeNew(vm, in->a, newUndefined());
  if (!writable(vm, t.node)) return false;
  Primitives p;
  if (numeric && isObjectKind(t.value)) {
    bool failed = false;
    p.a = scriptPrimitive(vm, t.value, JSH_NUMBER, &failed);
    if (failed) return false;
  }
  Op(t.node, p.a ? p.a : t.value);
  return true;
}

JSNode* newFalse() { return newBoolean(0); }

enum Conversion { kNoConversion, kNumberConversion, kEqualityConversion };

bool convertOperands(JSVirtualMachine* vm, JSNode* a, JSNode* b, Conversion c, Primitives* p) {
  if (c == kNoConversion || (!isObjectKind(a) && !isObjectKind(b))) return true;
  // == converts only an object compared with a primitive other than undefined and null.
  if (c == kEqualityConversion &&
      (isObjectKind(a) == isObjectKind(b) || isNullOrUndefined(a) || isNullOrUndefined(b)))
    return true;
  JSHint hint = c == kEqualityConversion ? JSH_DEFAULT : JSH_NUMBER;
  bool failed = false;
  p->a = scriptPrimitive(vm, a, hint, &failed);
  if (!failed) p->b = scriptPrimitive(vm, b, hint, &failed);
  return !failed;
}

// A binary operator rewrites a in place; when a or b is unresolved, a gets Fallback.
template <JSNode* (*Fallback)(), void (*Op)(JSNode* dest, JSNode* a, JSNode* b),
          Conversion conversion = kNumberConversion>
bool binary(JSVirtualMachine* vm, JSInstruction* in) {
  Target t;
  if (!resolveTarget(vm, in->a, &t)) t.node = nullptr;
  JSNode* b = t.node ? resolveOperand(vm, in->b, true) : nullptr;
  if (!t.node || !b) return storeNew(vm, in->a, Fallback());
  if (!writable(vm, t.node)) return false;
  Primitives p;
  if (!convertOperands(vm, t.value, b, conversion, &p)) return false;
  Op(t.node, p.a ? p.a : t.value, p.b ? p.b : b);
  return true;
}

}  // namespace

bool isRewritable(const JSNode* n) {
  if (n->firstChild || (n->flags & (JSF_FIXED | JSF_LIVE | JSF_COUNTED | JSF_HEAP))) return false;
  return n->kind <= JSK_NUMBER || n->kind == JSK_REFERENCE;
}

bool isSmallValue(const JSNode* n) {
  return n->kind != JSK_STRING && n->kind <= JSK_NUMBER && !n->firstChild;
}

void copySmallValue(JSNode* dest, const JSNode* source) {
  if (dest == source) return;
  if (dest->kind == JSK_REFERENCE) releaseReference(dest);
  std::memcpy(dest->payload(), source->payload(), kNodeSlack);
  dest->kind = source->kind;
  dest->length = source->length;
}

bool execInc(JSVirtualMachine* vm, JSInstruction* in) { return unary<opIncrement>(vm, in); }
bool execDec(JSVirtualMachine* vm, JSInstruction* in) { return unary<opDecrement>(vm, in); }
bool execBool(JSVirtualMachine* vm, JSInstruction* in) { return unary<opBool, false>(vm, in); }
bool execBNot(JSVirtualMachine* vm, JSInstruction* in) { return unary<opBitNot>(vm, in); }
bool execNot(JSVirtualMachine* vm, JSInstruction* in) { return unary<opNot, false>(vm, in); }

// ADD writes into the node a refers to, not over a reference that a holds.
// A reference to a shared object is itself overwritten: the object stays as it is.
bool execAdd(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* raw = resolveOperand(vm, in->a, false);
  JSNode* a = deref(vm, raw);
  JSNode* b = a ? resolveOperand(vm, in->b, true) : nullptr;
  if (!a || !b) return storeNew(vm, in->a, newNaN());
  if (!writable(vm, a)) return false;
  if (isObjectKind(a) || isObjectKind(b)) {
    bool failed = false;
    JSNode* pa = scriptPrimitive(vm, a, JSH_DEFAULT, &failed);
    Primitives p;
    p.b = failed ? nullptr : scriptPrimitive(vm, b, JSH_DEFAULT, &failed);
    if (failed) return false;
    if (pa && raw == a) {   // an object held in place, not by reference: left as it is
      freeNode(pa);
      pa = nullptr;
    }
    if (pa) {
      // a is overwritten by the sum anyway, so its primitive takes its place first.
      JSNode* old = replaceNodeKeep(pa, raw);
      if (!old) {
        freeNode(pa);
        return false;
      }
      deferFree(vm, old);
      raw = a = pa;
    }
    if (p.b) b = p.b;
    if (raw != a && isSharedKind(a)) return addOver(vm, raw, a, b);
    return opAdd(vm, a, b);
  }
  if (raw != a && isSharedKind(a)) return addOver(vm, raw, a, b);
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
bool execEq(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newFalse, opEqual, kEqualityConversion>(vm, in);
}
bool execGt(JSVirtualMachine* vm, JSInstruction* in) { return binary<newFalse, opGreater>(vm, in); }
bool execGe(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newFalse, opGreaterEqual>(vm, in);
}
bool execStrictEq(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newFalse, opStrictEqual, kNoConversion>(vm, in);
}
bool execUShr(JSVirtualMachine* vm, JSInstruction* in) {
  return binary<newUndefined, opUnsignedShift>(vm, in);
}

bool execMove(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* source = resolveOperand(vm, in->b, true);
  if (!source) {
    reportUnresolved(vm, in->b);
    return false;
  }
  if (!storeInPlace(vm, in->a, source) && !storeNew(vm, in->a, shareValue(vm, source))) return false;
  if (in->a == kReturnRegister) in->returned = true;
  return true;
}

bool execSetInt(JSVirtualMachine* vm, JSInstruction* in) {
  if (JSNode* r = rewritableTarget(vm, in->a)) return setNodeInt(r, JSK_INTEGER, in->b), true;
  return storeNew(vm, in->a, newInteger(in->b));
}

bool execSetNum(JSVirtualMachine* vm, JSInstruction* in) {
  if (JSNode* r = rewritableTarget(vm, in->a)) {
    if (std::isfinite(in->d)) setNodeDouble(r, in->d);
    else setNumeric(r, in->d);
    return true;
  }
  JSNode* n = newNumber(in->d);
  if (n && !std::isfinite(in->d)) setNumeric(n, in->d);
  return storeNew(vm, in->a, n);
}

bool execSetBool(JSVirtualMachine* vm, JSInstruction* in) {
  if (JSNode* r = rewritableTarget(vm, in->a)) return setNodeInt(r, JSK_BOOLEAN, in->b != 0), true;
  return storeNew(vm, in->a, newBoolean(in->b != 0));
}

bool execSetNull(JSVirtualMachine* vm, JSInstruction* in) {
  return storeNew(vm, in->a, newNull());
}

bool execSetStr(JSVirtualMachine* vm, JSInstruction* in) {
  const WChar* text = imagePoolText(vm->currentImage, uint32_t(in->b));
  if (!text) return false;
  return storeNew(vm, in->a, newString(text));
}
