// The keys a for-in loop visits, and the arguments object. Members are stored by
// name hash only, so a key's text comes from the loaded images' name tables or from
// the texts that computed keys were made from.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "common/crc32.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

// Element indices come first, in ascending order, as the keys' text.
void prependIndices(std::vector<int32_t>* indices, std::vector<std::u16string>* keys) {
  std::sort(indices->begin(), indices->end());
  std::vector<std::u16string> numbered;
  for (int32_t i : *indices) {
    std::string d = std::to_string(i);
    numbered.push_back(std::u16string(d.begin(), d.end()));
  }
  keys->insert(keys->begin(), numbered.begin(), numbered.end());
}

constexpr size_t kMaxKeyTexts = 65536;   // computed key texts a thread remembers

thread_local std::unordered_map<uint32_t, std::u16string> tKeyTexts;

bool keyText(JSVirtualMachine* vm, uint32_t hash, std::u16string* out) {
  auto it = tKeyTexts.find(hash);
  if (it != tKeyTexts.end()) {
    *out = it->second;
    return true;
  }
  for (JSImage* image = vm->imageList; image; image = image->next) {
    for (uint32_t i = 1; i <= image->nameCount; i++) {
      if (imageNameHash(image, i) != hash) continue;
      const WChar* text = imageNameText(image, i);
      if (!text) continue;
      *out = text;
      rememberKeyText(hash, text, out->size());
      return true;
    }
  }
  return false;
}

bool appendKey(JSNode* array, int32_t at, const std::u16string& text) {
  JSNode* s = newString(text.data(), text.size());
  if (s && setMember(array, at, 0, s)) return true;
  freeNode(s);
  return false;
}

// Own elements in index order, then named members in the order they were made,
// then those of the prototypes; members of the machine (native property values,
// a prototype's constructor, the callee of an arguments array) are left out. At most
// kMaxForInKeys keys.
bool collectKeys(JSVirtualMachine* vm, JSNode* object, std::vector<std::u16string>* keys) {
  std::vector<int32_t> indices;
  if (isTextKind(object))
    for (uint32_t i = 0; i < nodeTextUnits(object) && i < kMaxForInKeys; i++) indices.push_back(int32_t(i));
  std::unordered_set<uint32_t> seen;
  static const uint32_t constructorHash = nameHash(u"constructor");
  // The object's own chain, then what scripts put on its class's and Object's prototypes.
  std::vector<JSNode*> chain;
  int hops = 0;
  for (JSNode* o = object; o && hops < kMaxPrototypeHops; o = prototypeOf(o), hops++) chain.push_back(o);
  JSNode* natives[2];
  for (int i = 0, n = nativePrototypesOf(vm, object, natives); i < n; i++)
    if (std::find(chain.begin(), chain.end(), natives[i]) == chain.end()) chain.push_back(natives[i]);
  for (JSNode* o : chain) {
    for (JSNode* c = o->firstChild; c && indices.size() + keys->size() < kMaxForInKeys; c = c->next) {
      if (c->nameHash == 0) {
        if (o == object && c->index >= 0) indices.push_back(c->index);
        continue;
      }
      if ((c->flags & (JSF_LIVE | JSF_UNLISTED)) || (o != object && c->nameHash == constructorHash)) continue;
      if (isNativeValue(deref(vm, c))) continue;   // built-in methods are not enumerable
      if (!seen.insert(c->nameHash).second) continue;
      std::u16string text;
      if (keyText(vm, c->nameHash, &text)) keys->push_back(text);
    }
  }
  prependIndices(&indices, keys);
  return true;
}

bool storeArray(JSVirtualMachine* vm, int32_t a, JSNode* array) {
  JSNode* ref = adoptObject(vm, array);
  if (ref && storeOperand(vm, a, ref)) return true;
  freeNode(ref);
  vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
  return false;
}

}  // namespace

void rememberKeyText(uint32_t hash, const WChar* text, size_t length) {
  if (tKeyTexts.size() >= kMaxKeyTexts || tKeyTexts.count(hash)) return;
  tKeyTexts.emplace(hash, std::u16string(text, length));
}

bool ownKeys(JSVirtualMachine* vm, JSNode* object, std::vector<std::u16string>* keys) {
  std::vector<int32_t> indices;
  for (JSNode* c = object->firstChild; c && indices.size() + keys->size() < kMaxForInKeys; c = c->next) {
    if (c->nameHash == 0) {
      if (c->index >= 0) indices.push_back(c->index);
      continue;
    }
    if ((c->flags & (JSF_LIVE | JSF_UNLISTED)) || isNativeValue(deref(vm, c))) continue;
    std::u16string text;
    if (keyText(vm, c->nameHash, &text)) keys->push_back(text);
  }
  prependIndices(&indices, keys);
  return true;
}

bool execKeys(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* object = resolveOperand(vm, in->a, true);
  JSNode* array = newFromName(u"Array", 0);
  if (!array) return vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0), false;
  std::vector<std::u16string> keys;
  // null, undefined and other values without members give no keys
  if (object && !isNullOrUndefined(object)) collectKeys(vm, object, &keys);
  for (size_t i = 0; i < keys.size(); i++) {
    if (!appendKey(array, int32_t(i), keys[i])) {
      freeNode(array);
      return vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0), false;
    }
  }
  return storeArray(vm, in->a, array);
}

// Runs first in a function: the call's arguments are the frame's unnamed members
// before PARAM names them.
bool execArgs(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* array = newFromName(u"Array", 0);
  if (!array) return vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0), false;
  int32_t n = 0;
  for (JSNode* c = vm->currentScope->firstChild; c; c = c->next) {
    if (c->nameHash != 0 || c->index != kIndexNone) continue;
    JSNode* value = deref(vm, c);
    JSNode* copy = value ? shareValue(vm, value) : nullptr;
    if (!copy || !setMember(array, n++, 0, copy)) {
      freeNode(copy);
      freeNode(array);
      return vm->report(JSVM_ERR_SHORT_OF_MEMORY, 0, nullptr, 0), false;
    }
  }
  // ARGS comes first in a function, so the function the call entered is this one.
  static const uint32_t calleeHash = nameHash(u"callee");
  JSNode* callee = pinnedNode(vm->enteredFunction);
  vm->enteredFunction = JSPin{};
  JSNode* value = callee && callee->kind == JSK_FUNCTION ? shareValue(vm, callee) : nullptr;
  if (value) value->flags |= JSF_UNLISTED;
  if (value && !setMember(array, kIndexNone, calleeHash, value)) freeNode(value);
  return storeArray(vm, in->a, array);
}
