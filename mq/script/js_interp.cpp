// The interpreter loop: decode, clock check, dispatch, activation end.
#include <cstring>
#include "common/crc32.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_image.h"

namespace {

const WChar kThisName[] = u"this";

int32_t wordAt(const unsigned char* p) { return int32_t(readWord(p)); }

struct OpTable {
  JSOpInfo ops[256];
};

constexpr OpTable makeOpTable() {
  OpTable t{};
  for (int op = 0; op < 256; op++) t.ops[op] = jsOpInfo(uint8_t(op));
  return t;
}

constexpr OpTable kOpTable = makeOpTable();   // one load per instruction, not a switch

bool decode(const JSImage* image, uint32_t pc, JSInstruction* in, uint32_t* size) {
  const JSOpInfo& info = kOpTable.ops[in->op];
  if (!info.name) return false;
  *size = info.size;
  const unsigned char* p = image->code + pc + 1;
  in->a = info.a != JSO_NONE ? wordAt(p) : 0;
  in->b = 0;
  in->d = 0;
  if (info.b == JSO_DOUBLE) std::memcpy(&in->d, p + 4, 8);
  else if (info.b != JSO_NONE) in->b = wordAt(p + 4);
  return true;
}

bool jumpTarget(JSVirtualMachine* vm, int32_t target) {
  if (uint32_t(target) <= vm->currentImage->codeSize) return true;
  vm->report(JSVM_ERR_OUT_OF_ADDRESS, 1, nullptr, uint32_t(target));
  return false;
}

bool execControl(JSVirtualMachine* vm, JSInstruction* in) {
  switch (in->op) {
    case OP_NOP:
    case OP_SKIP:
    case OP_MARK: return true;
    case OP_LINE: vm->line = in->a; return true;
    case OP_JMP:
      if (!jumpTarget(vm, in->a)) return false;
      vm->pc = uint32_t(in->a);
      in->jumped = true;
      return true;
    case OP_JFALSE:
    case OP_JTRUE: {
      if (!jumpTarget(vm, in->b)) return false;
      bool truth = truthValue(resolveOperand(vm, in->a, true));
      if (truth == (in->op == OP_JTRUE)) {
        vm->pc = uint32_t(in->b);
        in->jumped = true;
      }
      return true;
    }
    default: break;
  }
  bool data = (in->op >= OP_INC && in->op <= OP_NOT) || (in->op >= OP_ADD && in->op <= OP_GE) ||
              (in->op >= OP_MOVE && in->op <= OP_SETSTR);
  return data ? execData(vm, in) : execCall(vm, in);
}

// Every 16 instructions. A due point rather than "counter is a multiple of 16":
// a call counts both its callee's last instruction and itself, and a loop whose
// checks always fall on such a skipped count would never time out.
bool timedOut(JSVirtualMachine* vm) {
  if (vm->instructionCounter < vm->nextClockCheck || vm->runClock == 0) return false;
  vm->nextClockCheck = vm->instructionCounter + kClockCheckInterval;
  return vm->clock(nullptr) - vm->runClock > kRunTimeLimitSeconds;
}

// Normal end: without an explicit return value the activation returns its "this".
bool finishActivation(JSVirtualMachine* vm, bool returned) {
  if (returned) return true;
  static const uint32_t thisHash = nameHash(kThisName);
  JSNode* self = findByName(vm->currentScope, thisHash);
  if (!self) return true;
  JSNode* copy = copyNode(self);
  if (!copy) return false;
  if (setIndexed(vm->currentScope, copy, kReturnRegister)) return true;
  freeNode(copy);
  return false;
}

struct DepthGuard {
  JSVirtualMachine* vm;
  explicit DepthGuard(JSVirtualMachine* m) : vm(m) { vm->callDepth++; }
  ~DepthGuard() { vm->callDepth--; }
};

}  // namespace

bool interpret(JSVirtualMachine* vm) {
  JSImage* image = vm->currentImage;
  if (!image || vm->abortRun) return false;
  if (vm->callDepth >= kMaxCallDepth) {
    vm->report(JSVM_ERR_CALL_DEPTH, 1, nullptr, vm->callDepth);
    vm->abortRun = true;
    return false;
  }
  DepthGuard depth(vm);
  const uint32_t codeSize = image->codeSize;
  JSPin savedWith = pinNode(vm->withObject);
  vm->withObject = nullptr;
  bool ok = true, returned = false;
  while (vm->pc < codeSize) {
    JSInstruction in{};
    in.op = image->code[vm->pc];
    if (timedOut(vm)) {
      // The whole run ends: callers of script functions would otherwise go on.
      vm->report(JSVM_ERR_TIMEOUT, 0, nullptr, 0);
      vm->abortRun = true;
      ok = false;
      break;
    }
    uint32_t size = 0;
    if (!decode(image, vm->pc, &in, &size)) {
      vm->report(JSVM_ERR_UNKNOWN_OPCODE, 0, nullptr, 0);
      ok = false;
      break;
    }
    if (size > codeSize - vm->pc) {   // operands would run past the code
      vm->report(JSVM_ERR_OUT_OF_ADDRESS, 1, nullptr, vm->pc + size);
      ok = false;
      break;
    }
    uint32_t next = vm->pc + size;
    if (in.op == OP_RET) {
      vm->instructionCounter++;
      break;
    }
    ok = execControl(vm, &in);
    if (vm->graveyard) freeDeferred(vm);
    if (!ok || vm->abortRun) {
      ok = false;
      break;
    }
    returned = returned || in.returned;
    if (!in.jumped) vm->pc = next;
    vm->instructionCounter++;
  }
  // A with-object freed meanwhile (its scope was replaced) is not restored.
  vm->withObject = pinnedNode(savedWith);
  if (!ok) return false;
  return finishActivation(vm, returned);
}
