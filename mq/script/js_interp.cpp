// The interpreter loop: clock check, decode, dispatch through one opcode table,
// activation end; the control-flow handlers live here too.
#include <cstring>
#include <iterator>
#include "common/crc32.h"
#include "mq/script/js_builtins.h"
#include "mq/script/js_convert.h"
#include "mq/script/js_exec.h"
#include "mq/script/js_image.h"
#include "mq/script/js_object.h"

namespace {

int32_t wordAt(const unsigned char* p) { return int32_t(readWord(p)); }

// The operands of the instruction at p, as its opcode's row describes them; the
// caller has checked that all size bytes lie in the code.
void decode(const JSOpInfo& info, const unsigned char* p, JSInstruction* in) {
  in->a = info.a != JSO_NONE ? wordAt(p + 1) : 0;
  in->b = 0;
  if (info.b == JSO_DOUBLE) std::memcpy(&in->d, p + 5, 8);
  else if (info.b != JSO_NONE) in->b = wordAt(p + 5);
}

bool jumpTarget(JSVirtualMachine* vm, int32_t target) {
  if (uint32_t(target) <= vm->currentImage->codeSize) return true;
  vm->report(JSVM_ERR_OUT_OF_ADDRESS, 1, nullptr, uint32_t(target));
  return false;
}

// Control flow: the handlers that live with the loop.
bool execNothing(JSVirtualMachine*, JSInstruction*) { return true; }

bool execRet(JSVirtualMachine*, JSInstruction* in) {
  in->ended = true;
  return true;
}

bool execLine(JSVirtualMachine* vm, JSInstruction* in) {
  vm->line = in->a;
  return true;
}

bool execJmp(JSVirtualMachine* vm, JSInstruction* in) {
  if (!jumpTarget(vm, in->a)) return false;
  vm->pc = uint32_t(in->a);
  in->jumped = true;
  return true;
}

bool jumpIf(JSVirtualMachine* vm, JSInstruction* in, bool when) {
  if (!jumpTarget(vm, in->b)) return false;
  if (truthValue(resolveOperand(vm, in->a, true)) == when) {
    vm->pc = uint32_t(in->b);
    in->jumped = true;
  }
  return true;
}

bool execTry(JSVirtualMachine* vm, JSInstruction* in) {
  if (!jumpTarget(vm, in->a)) return false;
  if (vm->handlerCount >= kMaxHandlers) {
    vm->report(JSVM_ERR_SET_FAILED, 0, nullptr, 0);
    return false;
  }
  vm->handlerPc[vm->handlerCount] = uint32_t(in->a);
  vm->handlerCallDepth[vm->handlerCount] = vm->callDepth;
  vm->handlerCount++;
  return true;
}

bool execEndTry(JSVirtualMachine* vm, JSInstruction*) {
  if (vm->handlerCount > 0 && vm->handlerCallDepth[vm->handlerCount - 1] == vm->callDepth)
    vm->handlerCount--;
  return true;
}

bool execJFalse(JSVirtualMachine* vm, JSInstruction* in) { return jumpIf(vm, in, false); }
bool execJTrue(JSVirtualMachine* vm, JSInstruction* in) { return jumpIf(vm, in, true); }

// One handler per instruction, in opcode order; the data and call handlers live in
// js_data.cpp and js_calls.cpp.
struct DispatchRow {
  JSOpcode op;
  JSOpHandler run;
};

constexpr DispatchRow kHandlers[] = {
  {OP_NOP,       execNothing},
  {OP_FRAME,     execFrame},
  {OP_RET,       execRet},
  {OP_ENDWITH,   execEndWith},
  {OP_ENDTRY,    execEndTry},
  {OP_TRY,       execTry},
  {OP_THROW,     execThrow},
  {OP_CATCH,     execCatch},
  {OP_KEYS,      execKeys},
  {OP_ARGS,      execArgs},
  {OP_SKIP,      execNothing},
  {OP_ARG,       execArg},
  {OP_DECLARE,   execDeclare},
  {OP_LINE,      execLine},
  {OP_PARAM,     execParam},
  {OP_WITH,      execWith},
  {OP_INC,       execInc},
  {OP_DEC,       execDec},
  {OP_BOOL,      execBool},
  {OP_BNOT,      execBNot},
  {OP_NOT,       execNot},
  {OP_JMP,       execJmp},
  {OP_CALLADDR,  execCallAddr},
  {OP_ADD,       execAdd},
  {OP_AND,       execAnd},
  {OP_DIV,       execDiv},
  {OP_MOD,       execMod},
  {OP_MUL,       execMul},
  {OP_OR,        execOr},
  {OP_SHL,       execShl},
  {OP_SHR,       execShr},
  {OP_SUB,       execSub},
  {OP_XOR,       execXor},
  {OP_EQ,        execEq},
  {OP_GT,        execGt},
  {OP_GE,        execGe},
  {OP_STRICTEQ,  execStrictEq},
  {OP_USHR,      execUShr},
  {OP_REF,       execRef},
  {OP_MEMBER,    execMember},
  {OP_ELEMENT,   execElement},
  {OP_GETMEMBER, execGetMember},
  {OP_GETELEM,   execGetElement},
  {OP_JFALSE,    execJFalse},
  {OP_JTRUE,     execJTrue},
  {OP_CALL,      execCall},
  {OP_NEW,       execNew},
  {OP_INSTOF,    execInstanceOf},
  {OP_IN,        execIn},
  {OP_DELETE,    execDelete},
  {OP_MOVE,      execMove},
  {OP_SETINT,    execSetInt},
  {OP_SETNUM,    execSetNum},
  {OP_SETBOOL,   execSetBool},
  {OP_SETNULL,   execSetNull},
  {OP_SETSTR,    execSetStr},
  {OP_STORE,     execStore},
  {OP_CLOSURE,   execClosure},
  {OP_MARK,      execNothing},
};

// Every instruction has exactly one row, and every row is an instruction.
constexpr bool handlersMatchOpcodes() {
  bool seen[kOpcodeSlots] = {};
  for (const DispatchRow& row : kHandlers) {
    if (seen[row.op] || !kJSOpTable.ops[row.op].name) return false;
    seen[row.op] = true;
  }
  return std::size(kHandlers) == size_t(kOpcodeCount);
}
static_assert(handlersMatchOpcodes(), "the handler rows and the opcode table differ");

// opcode -> handler; null where the byte is no instruction.
struct DispatchTable {
  JSOpHandler run[kOpcodeSlots];
};

constexpr DispatchTable makeDispatch() {
  DispatchTable t{};
  for (const DispatchRow& row : kHandlers) t.run[row.op] = row.run;
  return t;
}

constexpr DispatchTable kDispatch = makeDispatch();


// Every 16 instructions. A due point rather than "counter is a multiple of 16":
// a call counts both its callee's last instruction and itself, and a loop whose
// checks always fall on such a skipped count would never time out. The error that
// ends the run, or 0.
int runMustEnd(JSVirtualMachine* vm) {
  if (vm->instructionCounter < vm->nextClockCheck || vm->runClock == 0) return 0;
  vm->nextClockCheck = vm->instructionCounter + kClockCheckInterval;
  if (vm->stopCheck()) return JSVM_ERR_STOPPED;
  return vm->clock(nullptr) - vm->runClock > vm->runLimitSeconds ? JSVM_ERR_TIMEOUT : 0;
}

// Normal end: without an explicit return value a call gives undefined (new puts its
// object there afterwards).
bool finishActivation(JSVirtualMachine* vm, bool returned) {
  if (returned || vm->currentScope == vm->globalObject) return true;   // top level: no call
  JSNode* u = newUndefined();
  if (u && setIndexed(vm->currentScope, u, kReturnRegister)) return true;
  freeNode(u);
  return false;
}

// A failed instruction goes to this activation's innermost handler, if it has one;
// an error of the machine itself is thrown as an Error object.
bool enterHandler(JSVirtualMachine* vm) {
  int top = vm->handlerCount - 1;
  if (top < 0 || vm->handlerCallDepth[top] != vm->callDepth || vm->abortRun) return false;
  vm->handlerCount--;
  if (!vm->thrown) vm->thrown = newErrorValue(vm);
  vm->pc = vm->handlerPc[top];
  return true;
}

// Handlers of an activation that ended go with it.
void dropHandlers(JSVirtualMachine* vm) {
  while (vm->handlerCount > 0 && vm->handlerCallDepth[vm->handlerCount - 1] >= vm->callDepth)
    vm->handlerCount--;
}

// The error a too deep call throws: a RangeError, as JavaScript's stack overflow.
JSNode* newDepthError(JSVirtualMachine* vm) {
  noteErrorKind(vm, JSE_RANGE);
  return newErrorValue(vm);
}

// A call past the depth limit fails as a catchable error while some handler is open;
// with none the whole run ends, since callers of a failed call would otherwise go on.
bool refuseDeepCall(JSVirtualMachine* vm) {
  vm->report(JSVM_ERR_CALL_DEPTH, 1, nullptr, vm->callDepth);
  if (vm->handlerCount == 0) {
    vm->abortRun = true;
    return false;
  }
  freeNode(vm->thrown);
  vm->thrown = newDepthError(vm);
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
  if (vm->callDepth >= kMaxCallDepth) return refuseDeepCall(vm);
  DepthGuard depth(vm);
  const uint32_t codeSize = image->codeSize;
  JSPin savedWith = pinNode(vm->withObject);
  vm->withObject = nullptr;
  bool ok = true, returned = false;
  const unsigned char* code = image->code;
  while (vm->pc < codeSize) {
    uint32_t pc = vm->pc;
    JSInstruction in;
    in.op = code[pc];
    in.jumped = in.returned = in.ended = false;
    if (int end = runMustEnd(vm)) {
      // The whole run ends: callers of script functions would otherwise go on.
      vm->report(end, 0, nullptr, 0);
      vm->abortRun = true;
      ok = false;
      break;
    }
    JSOpHandler run = kDispatch.run[in.op];
    if (!run) {
      vm->report(JSVM_ERR_UNKNOWN_OPCODE, 0, nullptr, 0);
      ok = false;
      break;
    }
    const JSOpInfo& info = kJSOpTable.ops[in.op];
    if (info.size > codeSize - pc) {   // operands would run past the code
      vm->report(JSVM_ERR_OUT_OF_ADDRESS, 1, nullptr, pc + info.size);
      ok = false;
      break;
    }
    decode(info, code + pc, &in);
    ok = run(vm, &in);
    if (in.ended) {   // RET defers nothing and needs no abort check
      vm->instructionCounter++;
      break;
    }
    if (vm->graveyard || unreferencedPending()) freeDeferred(vm);
    if (!ok && enterHandler(vm)) {
      vm->instructionCounter++;
      continue;
    }
    if (!ok || vm->abortRun) {
      ok = false;
      break;
    }
    vm->instructionCounter++;
    returned |= in.returned;
    if (!in.jumped) vm->pc = pc + info.size;
  }
  dropHandlers(vm);
  // A with-object freed meanwhile (its scope was replaced) is not restored.
  vm->withObject = pinnedNode(savedWith);
  if (!ok) return false;
  return finishActivation(vm, returned);
}
