// Throwing and catching values; errors of the machine itself become Error objects.
#include <string>
#include "common/crc32.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_object.h"
#include "mq/script/js_share.h"

namespace {

bool addText(JSNode* object, const char16_t* name, const std::u16string& text) {
  JSNode* value = newString(text.data(), text.size());
  if (value && setMember(object, kIndexNone, nameHash(name), value)) return true;
  freeNode(value);
  return false;
}

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

JSNode* newErrorValue(JSVirtualMachine* vm) {
  JSNode* error = newFromName(u"Array", 0);   // plain objects are built as arrays here
  std::string message = "script error";
  if (vm->line >= 0) message += " at line " + std::to_string(vm->line);
  if (!error || !addText(error, u"name", u"Error") || !addText(error, u"message", wide(message))) {
    freeNode(error);
    return newUndefined();
  }
  JSNode* ref = adoptObject(vm, error);
  return ref ? ref : newUndefined();
}

bool execThrow(JSVirtualMachine* vm, JSInstruction* in) {
  JSNode* value = resolveOperand(vm, in->a, true);
  JSNode* thrown = value ? shareValue(vm, value) : newUndefined();
  freeNode(vm->thrown);
  vm->thrown = thrown;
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
