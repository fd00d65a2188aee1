// A script function called from a native method (the replacement function of
// String.replace), through the machine's own native-to-script call.
#include "mq/script/builtins/js_regexp.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_invoke.h"
#include "mq/script/js_object.h"

bool callForText(JSVirtualMachine* vm, JSNode* fn, std::vector<JSNode*> args, std::u16string* text) {
  text->assign(u"undefined");
  bool callable = vm && fn && fn->kind == JSK_FUNCTION && functionLoaded(vm, fn);
  JSNode* result = nullptr;
  bool ran = callable && invokeFunction(vm, fn, nullptr, int(args.size()), args.data(), &result);
  for (JSNode* arg : args) freeNode(arg);
  if (!ran) {
    if (!callable) return false;
    // As for any call: a failure fails the caller only when a handler waits for it or
    // the run ends; otherwise the call gives undefined.
    if (vm->abortRun || vm->handlerCount > 0) return false;
    freeNode(vm->thrown);
    vm->thrown = nullptr;
    return true;
  }
  JSNode* target = deref(vm, result);
  if (target && isTextKind(target)) {
    text->assign(nodeText(target), nodeTextUnits(target));
  } else if (WStringPtr t{target ? toText(target) : nullptr}) {
    text->assign(t.get());
  }
  freeNode(result);
  return true;
}
