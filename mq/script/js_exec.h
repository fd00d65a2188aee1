// Interpreter internals shared by the instruction files.
#pragma once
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
};

// Each returns the instruction's success; false ends the activation.
bool execData(JSVirtualMachine* vm, JSInstruction* in);    // INC..GE, MOVE, SET*
bool execCall(JSVirtualMachine* vm, JSInstruction* in);    // FRAME..STORE
void passReturn(JSNode* callerScope, JSNode* frame);
// Reports code 4 (or 1 for an index without an entry) naming operand.
void reportUnresolved(JSVirtualMachine* vm, int32_t operand);
