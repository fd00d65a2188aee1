// Payloads, instance creation and result helpers of the host classes.
#include "mq/html/host_internal.h"

#include <cstring>
#include "mq/script/js_convert.h"

namespace {

// These kinds carry a HostGlobalPayload. A new class with that payload must be added here, or
// hostGlobalHandle will refuse its objects.
bool isGlobalPayloadKind(uint16_t kind) {
  return kind == documentClassKind() || kind == windowClassKind() ||
         kind == locationClassKind();
}

bool isNodePayloadKind(uint16_t kind) {
  return kind == formClassKind() || kind == inputClassKind() || kind == selectClassKind();
}

// *out is written even on failure, when it becomes null.
bool store(JSNode** out, JSNode* node) {
  *out = node;
  return node != nullptr;
}

}  // namespace

JSNode* newHostGlobalObject(uint16_t kind, uint32_t globalHandle) {
  HostGlobalPayload p{globalHandle};
  return newNode(kind, &p, sizeof p);
}

JSNode* newHostNodeObject(uint16_t kind, int32_t node, uint32_t ownerHandle) {
  HostNodePayload p{node, ownerHandle};
  return newNode(kind, &p, sizeof p);
}

JSNode* newHostArray() {
  JSObject* array = classNamed(u"Array");
  return array ? newNode(array->kind, nullptr, 0) : nullptr;
}

bool hostGlobalHandle(const JSNode* object, uint32_t* handle) {
  // The kind decides the payload's layout, so it is tested before the bytes are read; the length
  // test keeps the copy inside the payload.
  if (!object || !isGlobalPayloadKind(object->kind) || object->length < sizeof(HostGlobalPayload))
    return false;
  HostGlobalPayload p;
  std::memcpy(&p, object->payload(), sizeof p);
  *handle = p.globalHandle;
  return true;
}

bool hostNodePayload(const JSNode* object, HostNodePayload* payload) {
  if (!object || !isNodePayloadKind(object->kind) || object->length < sizeof(HostNodePayload))
    return false;
  std::memcpy(payload, object->payload(), sizeof *payload);
  return true;
}

// Document, window and location objects hold the global's handle themselves. A form's ownerHandle
// is also a global handle, but that of an input or select names its form, so those take one more
// step: input, form, global, engine.
HtmlEngine* hostEngine(const JSNode* object) {
  uint32_t handle;
  if (hostGlobalHandle(object, &handle)) return engineOfGlobal(handle);
  HostNodePayload p;
  if (!hostNodePayload(object, &p)) return nullptr;
  if (object->kind == formClassKind()) return engineOfGlobal(p.ownerHandle);
  const JSNode* form = nodeFromHandle(p.ownerHandle);
  HostNodePayload fp;
  // The handle must still lead to a form; any other node ends the search with null.
  if (!form || form->kind != formClassKind() || !hostNodePayload(form, &fp)) return nullptr;
  return engineOfGlobal(fp.ownerHandle);
}

HtmlEngine* handlerEngine(JSVirtualMachine* vm, const JSNode* self) {
  HtmlEngine* engine = hostEngine(self);
  // A null vm skips the comparison, leaving just the lookup through self.
  if (engine && vm && static_cast<JSVirtualMachine*>(engine) != vm) return nullptr;
  return engine;
}

bool resultUndefined(JSNode** out) { return store(out, newUndefined()); }
bool resultBool(JSNode** out, bool value) { return store(out, newBoolean(value ? 1 : 0)); }
bool resultInt(JSNode** out, int32_t value) { return store(out, newInteger(value)); }
bool resultText(JSNode** out, const WChar* text) {
  return store(out, newString(text ? text : u""));
}
bool resultAscii(JSNode** out, const char* text) {
  return store(out, newStringA(text, std::strlen(text)));
}

// The result refers to the target node itself, so scripts reach the shared object and not a
// duplicate.
bool resultReference(JSNode** out, const JSNode* target) {
  return store(out, target ? newReferenceTo(target) : newNull());
}

bool hostNothing(JSVirtualMachine*, JSNode*, int, JSNode**, JSNode** result) {
  return resultUndefined(result);
}

bool requestNavigationTo(HtmlEngine* engine, const JSNode* value) {
  if (!engine) return false;
  // The converted text is owned here and released on return.
  WStringPtr url(toText(value));
  if (!url) return false;
  requestNavigation(engine, url.get());
  return true;
}

bool readLocation(JSVirtualMachine* vm, JSNode* self, JSNode** out) {
  uint32_t handle;
  // Only objects with a global payload can supply the handle; a form, for example, gives undefined
  // even when its engine is found.
  if (!handlerEngine(vm, self) || !hostGlobalHandle(self, &handle)) return resultUndefined(out);
  return store(out, newHostGlobalObject(locationClassKind(), handle));
}
