// A script function called from a native method (the replacement function of
// String.replace): a frame under the native call's own, as a CALL would open it,
// with the global object as "this" and the closure's scope.
#include "common/crc32.h"
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_machine.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

bool imageLoaded(JSVirtualMachine* vm, const JSNode* fn) {
  JSImage* image = functionImage(fn);
  for (JSImage* i = vm->imageList; i; i = i->next)
    if (i == image) return i->serial == functionSerial(fn);
  return false;
}

// The frame with its arguments, "this" and the closure's scope; false (args freed)
// when memory runs out.
bool fillFrame(JSVirtualMachine* vm, JSNode* frame, JSNode* fn, std::vector<JSNode*>* args) {
  static const uint32_t thisHash = nameHash(u"this");
  bool ok = true;
  for (JSNode*& slot : *args) {
    JSNode* arg = slot;
    slot = nullptr;
    if (ok && arg && appendMember(frame, arg)) continue;
    ok = false;
    freeNode(arg);
  }
  JSNode* self = ok ? newReferenceTo(vm->globalObject) : nullptr;
  if (!self || !setMember(frame, kIndexNone, thisHash, self)) {
    freeNode(self);
    return false;
  }
  JSNode* outer = outerScope(fn);
  if (!outer) return true;
  JSNode* ref = newReferenceTo(outer);
  if (!ref || !setIndexed(frame, ref, kIndexOuter)) {
    freeNode(ref);
    return false;
  }
  frame->flags |= JSF_OUTER;
  return true;
}

void freeAll(std::vector<JSNode*>* nodes) {
  for (JSNode* n : *nodes) freeNode(n);
  nodes->clear();
}

}  // namespace

bool callForText(JSVirtualMachine* vm, JSNode* fn, std::vector<JSNode*> args, std::u16string* text) {
  text->assign(u"undefined");
  if (!vm || !fn || fn->kind != JSK_FUNCTION || !imageLoaded(vm, fn)) {
    freeAll(&args);
    return false;
  }
  JSNode* scope = innermostScope(vm);
  JSNode* frame = newNode(JSK_SCOPE, nullptr, 0);
  if (!frame || !setIndexed(scope, frame, kIndexFrame)) {
    freeNode(frame);
    freeAll(&args);
    return false;
  }
  frame->flags = 0;
  scope->flags |= JSF_FRAMED;
  if (!fillFrame(vm, frame, fn, &args)) {
    freeNode(frame);
    return false;
  }
  JSImage* savedImage = vm->currentImage;
  uint32_t savedPc = vm->pc;
  JSNode* savedScope = vm->currentScope;
  vm->currentImage = functionImage(fn);
  vm->pc = functionEntry(fn);
  vm->currentScope = frame;
  // As for any call: what the function threw fails the caller only when a handler
  // waits for it; otherwise the call gives undefined.
  bool ran = interpret(vm);
  bool ok = !vm->abortRun && (ran || vm->handlerCount == 0);
  if (!ran && ok) {
    freeNode(vm->thrown);
    vm->thrown = nullptr;
  }
  if (ok && ran) {
    JSNode* value = findByIndex(frame, kReturnRegister);
    JSNode* target = value ? deref(vm, value) : nullptr;
    if (target && isTextKind(target)) {
      text->assign(nodeText(target), nodeTextUnits(target));
    } else if (WStringPtr t{target ? toText(target) : nullptr}) {
      text->assign(t.get());
    }
  }
  if (ok || !vm->abortRun) endFrame(vm, frame);
  vm->currentImage = savedImage;
  vm->pc = savedPc;
  vm->currentScope = savedScope;
  return ok;
}
