// JSArray: arrays are nodes of the Array kind whose elements are children keyed by
// index; named children may sit beside them.
#include <cstring>
#include <string>
#include <vector>
#include "mq/script/builtins/array_edit.h"
#include "mq/script/builtins/array_order.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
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
    if (!setArrayLength(vm, array.node, toNumberValue(argv[0]))) return false;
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

// A copy of self whose indexed elements are renumbered 0 ... n - 1 in sorted order.
bool renumbered(JSNode* self, JSNode** result) {
  Owned copy{copyNode(self)};
  if (!copy.node) return false;
  std::vector<JSNode*> children, elements;
  for (JSNode* c = copy.node->firstChild; c; c = c->next) {
    children.push_back(c);
    if (c->index >= 0) elements.push_back(c);
  }
  sortByPayload(&elements);
  for (JSNode* c : children) detachNode(c);
  size_t next = 0;
  for (JSNode*& c : children)
    if (c->index >= 0) c = elements[next++];
  for (size_t i = 0, n = 0; i < children.size(); i++) {
    JSNode* c = children[i];
    int32_t index = c->index >= 0 ? int32_t(n++) : c->index;
    if (!setMember(copy.node, index, c->nameHash, c)) freeNode(c);
  }
  return giveResult(result, copy.release());
}

// Sorts self in place and gives self, as Array.prototype.sort does.
bool arraySort(JSVirtualMachine* vm, JSNode* self, int, JSNode**, JSNode** result) {
  JSNode* sorted = nullptr;
  if (!renumbered(self, &sorted)) return false;
  Owned kept{sorted};
  return replaceElements(vm, self, sorted) && giveResult(result, newReferenceTo(self));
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
