// Throwing and catching values; errors of the machine itself become error objects of
// the kind the failing instruction noted (Error when it noted none).
#include <string>
#include "mq/script/js_builtins.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

JSNode* newErrorValue(JSVirtualMachine* vm) {
  std::string message = "script error";
  if (vm->line >= 0) message += " at line " + std::to_string(vm->line);
  JSNode* error = newErrorObject(vm, takeErrorKind(vm), wide(message).c_str());
  if (!error) return newUndefined();
  JSNode* ref = adoptObject(vm, error);
  return ref ? ref : newUndefined();
}

bool execThrow(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* value = resolveOperand(vm, in->a, true);
  JSNode* thrown = value ? shareValue(vm, value) : newUndefined();
  freeNode(vm->thrown);
  vm->thrown = thrown;
  // With no handler open anywhere the exception ends the whole script, as in a browser:
  // the callers of the throwing function do not go on.
  if (vm->handlerCount == 0) vm->abortRun = true;
  return false;   // the instruction fails: the innermost handler takes over
}

bool execCatch(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* value = vm->thrown ? vm->thrown : newUndefined();
  vm->thrown = nullptr;
  if (value && storeOperand(vm, in->a, value)) return true;
  freeNode(value);
  vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
  return false;
}
