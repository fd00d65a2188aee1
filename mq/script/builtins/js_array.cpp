// JSArray: arrays are nodes of the Array kind whose elements are children keyed by
// index; named children may sit beside them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/array_order.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_invoke.h"
#include "mq/script/js_share.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_primitive.h"
#include "mq/script/js_object.h"

namespace {

// Frees a node unless it was handed on; keeps the failure paths short.
struct Owned {
  JSNode* node;
  ~Owned() { freeNode(node); }
  JSNode* release() {
    JSNode* n = node;
    node = nullptr;
    return n;
  }
};

bool appendCopies(JSVirtualMachine* vm, JSNode* array, int64_t index, int argc, JSNode** argv) {
  for (int i = 0; i < argc; i++, index++) {
    if (index > INT32_MAX) return false;
    JSNode* copy = elementOf(vm, argv[i]);
    if (!copy || !setIndexed(array, copy, int32_t(index))) {
      freeNode(copy);
      return false;
    }
  }
  return true;
}

// Array(n) with one number makes n undefined elements; other arguments are listed.
bool arrayConstruct(JSVirtualMachine* vm, JSNode*, int argc, JSNode** argv, JSNode** result) {
  Owned array{newArray()};
  if (!array.node) return false;
  if (argc == 1 && isNumberKind(argv[0])) {
    if (!setArrayLength(vm, array.node, toNumberValue(argv[0]))) {
      if (vm) noteErrorKind(vm, JSE_RANGE);   // not a length: a RangeError
      return false;
    }
    for (int32_t i = 0; i + 1 < int32_t(arrayLengthOf(array.node)); i++) {
      JSNode* u = newUndefined();
      if (!u || !setIndexed(array.node, u, i)) return freeNode(u), false;
    }
  } else if (!appendCopies(vm, array.node, 0, argc, argv)) {
    return false;
  }
  return giveResult(result, array.release());
}

int64_t highestIndex(const JSNode* array) {
  int64_t highest = -1;
  for (const JSNode* c = array->firstChild; c; c = c->next)
    if (c->index > highest) highest = c->index;
  return highest;
}

// Plain objects share the array kind; one with only named members is not spread.
bool spreadByConcat(const JSNode* value) {
  if (!value || value->kind != jsArrayKind()) return false;
  if (!value->firstChild) return true;
  for (const JSNode* c = value->firstChild; c; c = c->next)
    if (c->nameHash == 0 && c->index >= 0) return true;
  return false;
}

// Copies of the indexed elements of from, at their index plus base.
bool appendElements(JSNode* array, int64_t base, const JSNode* from) {
  for (const JSNode* c = from->firstChild; c; c = c->next) {
    if (c->nameHash != 0 || c->index < 0) continue;
    if (base + c->index > INT32_MAX) return false;
    JSNode* copy = copyNode(c);
    if (!copy || !setIndexed(array, copy, int32_t(base + c->index))) {
      freeNode(copy);
      return false;
    }
  }
  return true;
}

// Array arguments are spread into the result, as Array.prototype.concat does.
bool arrayConcat(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  Owned copy{copyNode(self)};
  if (!copy.node) return false;
  for (int i = 0; i < argc; i++) {
    int64_t next = highestIndex(copy.node) + 1;
    bool ok = spreadByConcat(argv[i]) ? appendElements(copy.node, next, argv[i])
                                      : appendCopies(vm, copy.node, next, 1, argv + i);
    if (!ok) return false;
  }
  return giveResult(result, copy.release());
}

// The comparison a sort uses: the script comparator when there is one, else text.
ElementComparison sortComparison(JSVirtualMachine* vm, JSNode* comparator) {
  if (!comparator) return [vm](JSNode* a, JSNode* b, double* sign) {
    JSNode* x = deref(vm, a);
    JSNode* y = deref(vm, b);
    if (!vm || (x->kind < JSK_FIRST_CLASS && y->kind < JSK_FIRST_CLASS)) {
      *sign = compareAsText(x, y);
      return true;
    }
    // Objects sort by their texts, which their script toString may give.
    WChar* left = nullptr;
    WChar* right = nullptr;
    bool ok = scriptText(vm, x, &left) && scriptText(vm, y, &right);
    WStringPtr l(left), r(right);
    if (ok) *sign = compareUnits(l ? l.get() : u"", r ? r.get() : u"");
    return ok;
  };
  return [vm, comparator](JSNode* a, JSNode* b, double* sign) {
    JSNode* args[] = {deref(vm, a), deref(vm, b)};
    JSNode* answer = nullptr;
    if (!invokeFunction(vm, comparator, nullptr, 2, args, &answer)) return false;
    *sign = toNumberValue(answer);
    freeNode(answer);
    return true;
  };
}

// Sorts self in place and gives self, as Array.prototype.sort does: undefined
// elements go after the sorted ones and holes after those.
bool arraySort(JSVirtualMachine* vm, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  JSNode* comparator = argc > 0 && argv[0]->kind == JSK_FUNCTION ? argv[0] : nullptr;
  if (comparator && !vm) return false;
  std::vector<JSNode*> values;
  std::vector<JSNode*> old;
  int32_t undefinedCount = 0;
  for (JSNode* c = self->firstChild; c; c = c->next) {
    if (c->nameHash != 0 || c->index < 0) continue;
    old.push_back(c);
    JSNode* v = deref(vm, c);
    if (!v || v->kind == JSK_UNDEFINED) undefinedCount++;
    else values.push_back(vm ? shareValue(vm, v) : copyNode(v));
  }
  auto freeAll = [&values] { for (JSNode* v : values) freeNode(v); };
  if (std::find(values.begin(), values.end(), nullptr) != values.end() ||
      !sortElements(&values, sortComparison(vm, comparator))) {
    freeAll();
    return false;
  }
  for (JSNode* c : old) {
    detachNode(c);
    vm ? deferFree(vm, c) : freeNode(c);
  }
  int32_t next = 0;
  for (JSNode*& v : values) {
    if (!setIndexed(self, v, next++)) {
      freeAll();
      return false;
    }
    v = nullptr;
  }
  for (int32_t i = 0; i < undefinedCount; i++) {
    JSNode* u = newUndefined();
    if (!u || !setIndexed(self, u, next++)) return freeNode(u), false;
  }
  return giveResult(result, newReferenceTo(self));
}

bool arrayLength(JSVirtualMachine* vm, JSNode* self, int mode, JSNode** value) {
  // Plain objects share the array kind, so a length that is no array length is left
  // unset rather than failing the store.
  if (mode != JSP_READ) {
    setArrayLength(vm, self, toNumberValue(*value));
    return true;
  }
  *value = newNumberResult(double(arrayLengthOf(self)));
  return *value != nullptr;
}

JSMember kArrayMembers[] = {
  jsMethod(u"Array", arrayConstruct),
  jsMethod(u"concat", arrayConcat),
  jsMethod(u"join", arrayJoinAll),
  jsMethod(u"pop", arrayPop),
  jsMethod(u"push", arrayPush),
  jsMethod(u"reverse", arrayReverseInPlace),
  jsMethod(u"shift", arrayShift),
  jsMethod(u"slice", arraySliceRange),
  jsMethod(u"splice", arraySplice),
  jsMethod(u"unshift", arrayUnshift),
  jsMethod(u"sort", arraySort),
  jsMethod(u"toString", arrayJoinAll),
  jsProperty(u"length", arrayLength),
};

class JSArray : public JSObject {
 public:
  JSArray() : JSObject(kArrayMembers, sizeof kArrayMembers / sizeof kArrayMembers[0], u"Array") {}
};

JSObject* arrayClass() {
  static JSArray descriptor;
  return &descriptor;
}

}  // namespace

void registerArrayClass() { arrayClass(); }

uint16_t jsArrayKind() {
  jsLinkStandardClasses();
  return arrayClass()->kind;
}

JSNode* newArray() { return newNode(jsArrayKind(), nullptr, 0); }
