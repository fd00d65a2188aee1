// Interpreter internals shared by the instruction files.
#pragma once
#include <string>
#include <vector>
#include <cstdint>
#include "mq/script/js_machine.h"
#include "mq/script/js_opcodes.h"

struct JSInstruction {
  uint8_t op;
  int32_t a;
  int32_t b;
  double d;           // SETNUM
  bool jumped;        // the instruction set pc itself
  bool returned;      // MOVE into the return register
  bool ended;         // RET: the activation ends here
};

// One handler per opcode: the interpreter calls kDispatch[op] for every instruction.
// Each returns the instruction's success; false ends the activation.
using JSOpHandler = bool (*)(JSVirtualMachine* vm, JSInstruction* in);

// Data operations (js_data.cpp): the result goes in place into a.
bool execInc(JSVirtualMachine* vm, JSInstruction* in);
bool execDec(JSVirtualMachine* vm, JSInstruction* in);
bool execBool(JSVirtualMachine* vm, JSInstruction* in);
bool execBNot(JSVirtualMachine* vm, JSInstruction* in);
bool execNot(JSVirtualMachine* vm, JSInstruction* in);
bool execAdd(JSVirtualMachine* vm, JSInstruction* in);
bool execAnd(JSVirtualMachine* vm, JSInstruction* in);
bool execDiv(JSVirtualMachine* vm, JSInstruction* in);
bool execMod(JSVirtualMachine* vm, JSInstruction* in);
bool execMul(JSVirtualMachine* vm, JSInstruction* in);
bool execOr(JSVirtualMachine* vm, JSInstruction* in);
bool execShl(JSVirtualMachine* vm, JSInstruction* in);
bool execShr(JSVirtualMachine* vm, JSInstruction* in);
bool execSub(JSVirtualMachine* vm, JSInstruction* in);
bool execXor(JSVirtualMachine* vm, JSInstruction* in);
bool execEq(JSVirtualMachine* vm, JSInstruction* in);
bool execGt(JSVirtualMachine* vm, JSInstruction* in);
bool execGe(JSVirtualMachine* vm, JSInstruction* in);
bool execStrictEq(JSVirtualMachine* vm, JSInstruction* in);
bool execUShr(JSVirtualMachine* vm, JSInstruction* in);
bool execMove(JSVirtualMachine* vm, JSInstruction* in);
bool execSetInt(JSVirtualMachine* vm, JSInstruction* in);
bool execSetNum(JSVirtualMachine* vm, JSInstruction* in);
bool execSetBool(JSVirtualMachine* vm, JSInstruction* in);
bool execSetNull(JSVirtualMachine* vm, JSInstruction* in);
bool execSetStr(JSVirtualMachine* vm, JSInstruction* in);

// Values rewritten where they stand (js_data.cpp). A rewritable node holds a plain
// value (or a reference) with no children and no marks another part relies on; a
// small value fits the 8 payload bytes every node has.
bool isRewritable(const JSNode* n);
bool isSmallValue(const JSNode* n);
void copySmallValue(JSNode* dest, const JSNode* source);   // dest rewritable, source small
// The node a store to operand would replace, when it is rewritable; else null.
JSNode* rewritableTarget(JSVirtualMachine* vm, int32_t operand);
// Operand takes what shareValue would give for value (a followed value), written
// into the node a store would replace; false when that cannot be done in place.
bool storeInPlace(JSVirtualMachine* vm, int32_t operand, JSNode* value);

// Frames, calls, with-objects and references (js_calls.cpp).
bool execFrame(JSVirtualMachine* vm, JSInstruction* in);
bool execEndWith(JSVirtualMachine* vm, JSInstruction* in);
bool execArg(JSVirtualMachine* vm, JSInstruction* in);
bool execDeclare(JSVirtualMachine* vm, JSInstruction* in);
bool execParam(JSVirtualMachine* vm, JSInstruction* in);
bool execWith(JSVirtualMachine* vm, JSInstruction* in);
bool execCallAddr(JSVirtualMachine* vm, JSInstruction* in);
bool execRef(JSVirtualMachine* vm, JSInstruction* in);
bool execMember(JSVirtualMachine* vm, JSInstruction* in);
bool execElement(JSVirtualMachine* vm, JSInstruction* in);
bool execCall(JSVirtualMachine* vm, JSInstruction* in);
bool execNew(JSVirtualMachine* vm, JSInstruction* in);
bool execStore(JSVirtualMachine* vm, JSInstruction* in);

// Member and element reads that create nothing, and closures (js_access.cpp).
bool execGetMember(JSVirtualMachine* vm, JSInstruction* in);
bool execGetElement(JSVirtualMachine* vm, JSInstruction* in);
bool execClosure(JSVirtualMachine* vm, JSInstruction* in);
bool execInstanceOf(JSVirtualMachine* vm, JSInstruction* in);
bool execIn(JSVirtualMachine* vm, JSInstruction* in);
bool execDelete(JSVirtualMachine* vm, JSInstruction* in);

// An element key: an array index, or the hash of the key's text.
struct JSElementKey {
  int32_t index = kIndexNone;
  uint32_t hash = 0;
};
bool elementKey(JSNode* key, JSElementKey* k);   // false when the key has no text
JSNode* findElement(const JSNode* object, const JSElementKey& k);

// for-in keys and the arguments object (js_keys.cpp).
bool execKeys(JSVirtualMachine* vm, JSInstruction* in);
bool execArgs(JSVirtualMachine* vm, JSInstruction* in);
// A key text made at run time, so that for-in can name members made under it.
void rememberKeyText(uint32_t hash, const WChar* text, size_t length);
// The texts of object's own enumerable keys, indices first (as JSON.stringify walks them).
bool ownKeys(JSVirtualMachine* vm, JSNode* object, std::vector<std::u16string>* keys);

// Exceptions (js_throw.cpp).
bool execThrow(JSVirtualMachine* vm, JSInstruction* in);
bool execCatch(JSVirtualMachine* vm, JSInstruction* in);
JSNode* newErrorValue(JSVirtualMachine* vm);   // detached: a reference to a new Error object

void passReturn(JSVirtualMachine* vm, JSNode* callerScope, JSNode* frame);
// Reports code 4 (or 1 for an index without an entry) naming operand.
void reportUnresolved(JSVirtualMachine* vm, int32_t operand);
