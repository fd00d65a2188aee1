/*
 * Reads arguments for the built-in methods and makes their result nodes. The argument readers
 * check the count and the array before touching an entry, so methods can ask for arguments that
 * were not passed.
 */
#include "mq/script/builtins/builtin_support.h"

#include <algorithm>
#include <cmath>

#include "mq/script/js_convert.h"
#include "mq/script/js_share.h"

JSNode* elementOf(JSVirtualMachine* vm, JSNode* value) {
  return vm && isSharedKind(value) ? shareValue(vm, value) : copyNode(value);
}

bool argNumber(int argc, JSNode** argv, int i, double* out) {
  return i < argc && argv && toNumber(argv[i], out);
}

double argValue(int argc, JSNode** argv, int i) {
  return i < argc && argv ? toNumberValue(argv[i]) : std::nan("");
}

bool argInteger(int argc, JSNode** argv, int i, int32_t* out) {
  return i < argc && argv && toInteger(argv[i], out);
}

bool argIsString(int argc, JSNode** argv, int i) {
  return i < argc && argv && argv[i] && argv[i]->kind == JSK_STRING;
}

double argIntegerValue(int argc, JSNode** argv, int i, double absent) {
  if (i >= argc || !argv || argv[i]->kind == JSK_UNDEFINED) return absent;
  double v = toNumberValue(argv[i]);
  return std::isnan(v) ? 0 : std::trunc(v);
}

// The sum and the clamping are done in doubles, so infinities are cut to the range before the
// conversion. For length 5, -2 gives 3, -9 gives 0 and 9 gives 5.
int64_t argPosition(int argc, JSNode** argv, int i, int64_t length, int64_t absent) {
  if (i >= argc || !argv || argv[i]->kind == JSK_UNDEFINED) return absent;
  double v = argIntegerValue(argc, argv, i, 0);
  if (v < 0) return int64_t(std::max(0.0, double(length) + v));
  return int64_t(std::min(double(length), v));
}

// 3.0 becomes an integer node, while 2.5 and 4294967296 stay doubles.
JSNode* newNumberResult(double v) {
  if (v == 0 && std::signbit(v)) return newNumber(v);   // -0 has no integer node
  return isIntegralValue(v) ? newInteger(int32_t(v)) : newNumber(v);
}

uint32_t stringLength(const JSNode* n) {
  if (!n || !isTextKind(n)) return 0;
  return nodeTextLength(n);
}

const WChar* stringUnits(const JSNode* n) {
  return n && isTextKind(n) ? nodeText(n) : u"";
}
