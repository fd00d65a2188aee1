/*
 * Runs a script function as a nested activation of the interpreter. The new frame hangs below the
 * innermost scope and holds the arguments, "this" and a link to the closure's outer scope. The
 * machine's image, pc and current scope then point into the function while interpret runs, and are
 * put back whether it succeeded or not.
 */
#include "mq/script/js_invoke.h"

#include "common/crc32.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

bool addReference(JSNode* frame, int32_t index, uint32_t hash, JSNode* target) {
  JSNode* ref = newReferenceTo(target);
  if (ref && setMember(frame, index, hash, ref)) return true;
  freeNode(ref);
  return false;
}

// The frame's arguments, "this" and the closure's enclosing scope.
bool fillFrame(JSVirtualMachine* vm, JSNode* frame, JSNode* fn, JSNode* self, int argc, JSNode** argv) {
  for (int i = 0; i < argc; i++) {
    JSNode* arg = argv[i] ? shareValue(vm, argv[i]) : newUndefined();
    if (!arg || !appendMember(frame, arg)) {
      freeNode(arg);
      return false;
    }
  }
  static const uint32_t thisHash = nameHash(u"this");
  if (!addReference(frame, kIndexNone, thisHash, self ? self : vm->globalObject)) return false;
  JSNode* outer = outerScope(fn);
  if (!outer) return true;
  if (!addReference(frame, kIndexOuter, 0, outer)) return false;
  frame->flags |= JSF_OUTER;
  return true;
}

}  // namespace

bool functionLoaded(JSVirtualMachine* vm, const JSNode* fn) {
  JSImage* image = functionImage(fn);
  // The function's image pointer may outlive the image, so it is only compared with the loaded
  // ones, never followed. The serial tells apart a later image at the same address.
  for (JSImage* i = vm->imageList; i; i = i->next)
    if (i == image) return i->serial == functionSerial(fn);
  return false;
}

bool invokeFunction(JSVirtualMachine* vm, JSNode* fn, JSNode* self, int argc, JSNode** argv,
                    JSNode** result) {
  *result = nullptr;
  if (!vm || !fn || fn->kind != JSK_FUNCTION || !functionLoaded(vm, fn) || vm->abortRun) return false;
  JSNode* scope = innermostScope(vm);
  JSNode* frame = newNode(JSK_SCOPE, nullptr, 0);
  if (!frame || !setIndexed(scope, frame, kIndexFrame)) {
    freeNode(frame);
    return false;
  }
  frame->flags = 0;
  // innermostScope goes down only from scopes with this flag; without it a nested call would not
  // find this frame.
  scope->flags |= JSF_FRAMED;
  JSImage* savedImage = vm->currentImage;
  uint32_t savedPc = vm->pc;
  JSNode* caller = vm->currentScope;
  bool ok = fillFrame(vm, frame, fn, self, argc, argv);
  if (ok) {
    vm->currentImage = functionImage(fn);
    vm->pc = functionEntry(fn);
    vm->currentScope = frame;
    ok = interpret(vm);
  }
  if (ok) {
    // The result must be taken out before endFrame below, since the register belongs to the frame.
    JSNode* value = findByIndex(frame, kReturnRegister);
    JSNode* target = value ? deref(vm, value) : nullptr;
    *result = target ? shareValue(vm, target) : newUndefined();
    ok = *result != nullptr;
  }
  vm->currentImage = savedImage;
  vm->pc = savedPc;
  vm->currentScope = caller;
  endFrame(vm, frame);
  return ok;
}
