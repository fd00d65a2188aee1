/*
 * Decodes a function value's parameter count from its bytecode, giving zero whenever a check
 * fails.
 */
#include "mq/script/js_function_info.h"

#include "mq/script/js_image.h"
#include "mq/script/js_opcodes.h"

int32_t declaredParameterCount(const JSNode* fn) {
  if (!fn || fn->kind != JSK_FUNCTION) return 0;
  const JSImage* image = functionImage(fn);
  uint32_t entry = functionEntry(fn);
  // Entry is tested against codeSize first, so the unsigned subtraction cannot wrap.
  if (!image || entry >= image->codeSize || image->codeSize - entry < jsOpInfo(OP_MARK).size) return 0;
  if (image->code[entry] != OP_MARK) return 0;
  uint32_t word = readWord(image->code + entry + 1);
  if ((word & ~kParameterCountMask) != kParameterCountMark) return 0;
  return int32_t(word & kParameterCountMask);
}
