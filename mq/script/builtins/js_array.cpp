// JSArray: arrays are nodes of the Array kind whose elements are children keyed by
// index; named children may sit beside them.
#include <cstring>
#include <string>
#include <vector>
#include "mq/script/builtins/array_order.h"
#include "mq/script/builtins/builtin_support.h"
#include "mq/script/builtins/js_builtin_classes.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_object.h"

namespace {

constexpr int kListedArguments = 3;   // fewer arguments make an empty array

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

bool appendCopies(JSNode* array, int64_t index, int argc, JSNode** argv) {
  for (int i = 0; i < argc; i++, index++) {
    if (index > INT32_MAX) return false;
    JSNode* copy = copyNode(argv[i]);
    if (!copy || !setIndexed(array, copy, int32_t(index))) {
      freeNode(copy);
      return false;
    }
  }
  return true;
}

bool arrayConstruct(JSVirtualMachine*, JSNode*, int argc, JSNode** argv, JSNode** result) {
  Owned array{newArray()};
  if (!array.node) return false;
  if (argc >= kListedArguments && !appendCopies(array.node, 0, argc, argv)) return false;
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
bool arrayConcat(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  Owned copy{copyNode(self)};
  if (!copy.node) return false;
  for (int i = 0; i < argc; i++) {
    int64_t next = highestIndex(copy.node) + 1;
    bool ok = spreadByConcat(argv[i]) ? appendElements(copy.node, next, argv[i])
                                      : appendCopies(copy.node, next, 1, argv + i);
    if (!ok) return false;
  }
  return giveResult(result, copy.release());
}

bool arrayJoin(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  WStringPtr separator(argc > 0 ? toText(argv[0]) : nullptr);
  const WChar* between = separator ? separator.get() : u",";
  std::u16string text;
  bool first = true;
  for (const JSNode* c = self ? self->firstChild : nullptr; c; c = c->next) {
    WStringPtr item(toText(c));
    if (!item) continue;
    if (!first) text.append(between);
    text.append(item.get());
    first = false;
  }
  return giveResult(result, newString(text.data(), text.size()));
}

// A copy of self whose indexed elements are renumbered 0 ... n - 1 in the given
// order; they also take that order in the child list, so join follows it.
bool renumbered(JSNode* self, bool sorted, JSNode** result) {
  Owned copy{copyNode(self)};
  if (!copy.node) return false;
  std::vector<JSNode*> children, elements;
  for (JSNode* c = copy.node->firstChild; c; c = c->next) {
    children.push_back(c);
    if (c->index >= 0) elements.push_back(c);
  }
  if (sorted) sortByPayload(&elements);
  else orderByIndexDescending(&elements);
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

bool arrayReverse(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return renumbered(self, false, result);
}

bool arraySort(JSVirtualMachine*, JSNode* self, int, JSNode**, JSNode** result) {
  return renumbered(self, true, result);
}

// Copies of the children at or above start, under their own keys (not renumbered).
bool arraySlice(JSVirtualMachine*, JSNode* self, int argc, JSNode** argv, JSNode** result) {
  Owned array{newArray()};
  if (!array.node) return false;
  int32_t start;
  if (argInteger(argc, argv, 0, &start) && self) {
    for (const JSNode* c = self->firstChild; c; c = c->next) {
      if (c->index < start) continue;
      JSNode* copy = copyNode(c);
      if (!copy || !setMember(array.node, c->index, c->nameHash, copy)) {
        freeNode(copy);
        return false;
      }
    }
  }
  return giveResult(result, array.release());
}

// One more than the highest element index; named members do not count. A dense
// array filled in order ends with its highest element, which is found at once.
int64_t arrayLengthOf(const JSNode* self) {
  if (!self) return 0;
  const JSNode* last = self->lastChild;
  if (last && last->nameHash == 0 && last->index >= 0 && int64_t(last->index) + 1 == self->childCount)
    return int64_t(last->index) + 1;
  int64_t length = 0;
  for (const JSNode* c = self->firstChild; c; c = c->next)
    if (c->nameHash == 0 && c->index >= 0 && int64_t(c->index) + 1 > length) length = int64_t(c->index) + 1;
  return length;
}

bool arrayLength(JSVirtualMachine*, JSNode* self, int mode, JSNode** value) {
  if (mode != JSP_READ) return true;   // an array's length cannot be set
  *value = newNumberResult(double(arrayLengthOf(self)));
  return *value != nullptr;
}

JSMember kArrayMembers[] = {
  jsMethod(u"Array", arrayConstruct),
  jsMethod(u"concat", arrayConcat),
  jsMethod(u"join", arrayJoin),
  jsMethod(u"reverse", arrayReverse),
  jsMethod(u"slice", arraySlice),
  jsMethod(u"sort", arraySort),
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
