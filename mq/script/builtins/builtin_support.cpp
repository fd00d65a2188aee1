#include "mq/script/builtins/builtin_support.h"

#include "mq/script/js_convert.h"
#include "mq/script/js_share.h"

JSNode* elementOf(JSVirtualMachine* vm, JSNode* value) {
  return vm && isSharedKind(value) ? shareValue(vm, value) : copyNode(value);
}

bool argNumber(int argc, JSNode** argv, int i, double* out) {
  return i < argc && argv && toNumber(argv[i], out);
}

bool argInteger(int argc, JSNode** argv, int i, int32_t* out) {
  return i < argc && argv && toInteger(argv[i], out);
}

bool argIsString(int argc, JSNode** argv, int i) {
  return i < argc && argv && argv[i] && argv[i]->kind == JSK_STRING;
}

JSNode* newNumberResult(double v) {
  return isIntegralValue(v) ? newInteger(int32_t(v)) : newNumber(v);
}

uint32_t stringLength(const JSNode* n) {
  if (!n || !isTextKind(n)) return 0;
  return nodeTextLength(n);
}

const WChar* stringUnits(const JSNode* n) {
  return n && isTextKind(n) ? nodeText(n) : u"";
}
