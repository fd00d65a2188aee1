// The instruction set: one opcode byte, then 32-bit little-endian operands without
// alignment (SETNUM's second operand is a 64-bit IEEE double).
#pragma once
#include <cstdint>

enum JSOpcode : uint8_t {
  OP_NOP = 0, OP_FRAME = 1, OP_RET = 2, OP_ENDWITH = 3,
  OP_SKIP = 17, OP_ARG = 18, OP_DECLARE = 19, OP_LINE = 20, OP_PARAM = 21, OP_WITH = 22,
  OP_INC = 33, OP_DEC = 34, OP_BOOL = 35, OP_BNOT = 36, OP_NOT = 37,
  OP_JMP = 41, OP_CALLADDR = 42,
  OP_ADD = 49, OP_AND = 50, OP_DIV = 51, OP_MOD = 52, OP_MUL = 53, OP_OR = 54,
  OP_SHL = 55, OP_SHR = 56, OP_SUB = 57, OP_XOR = 58, OP_EQ = 59, OP_GT = 60, OP_GE = 61,
  OP_REF = 65, OP_MEMBER = 66, OP_ELEMENT = 67,
  OP_JFALSE = 73, OP_JTRUE = 74, OP_CALL = 75,
  OP_MOVE = 81, OP_SETINT = 82, OP_SETNUM = 83, OP_SETBOOL = 84, OP_SETSTR = 85,
  OP_STORE = 86,
  OP_MARK = 241,
};

// Operand sorts.
enum JSOperand : uint8_t {
  JSO_NONE = 0,
  JSO_VALUE,     // name index (1-based) or raw register 0x80000000 + n
  JSO_NAME,      // name index whose hash is used directly (PARAM, MEMBER b)
  JSO_CODE,      // absolute code offset
  JSO_POOL,      // byte offset into the string pool
  JSO_IMM,       // 32-bit integer (or an ignored word for SKIP/MARK)
  JSO_DOUBLE,    // 64-bit double (SETNUM)
};

struct JSOpInfo {
  const char* name;     // null: no such instruction
  uint8_t size;         // bytes including the opcode
  JSOperand a, b;
};

constexpr JSOpInfo kNoOp = {nullptr, 0, JSO_NONE, JSO_NONE};

constexpr JSOpInfo jsOpInfo(uint8_t op) {
  switch (op) {
    case OP_NOP: return {"NOP", 1, JSO_NONE, JSO_NONE};
    case OP_FRAME: return {"FRAME", 1, JSO_NONE, JSO_NONE};
    case OP_RET: return {"RET", 1, JSO_NONE, JSO_NONE};
    case OP_ENDWITH: return {"ENDWITH", 1, JSO_NONE, JSO_NONE};
    case OP_SKIP: return {"SKIP", 5, JSO_IMM, JSO_NONE};
    case OP_ARG: return {"ARG", 5, JSO_VALUE, JSO_NONE};
    case OP_DECLARE: return {"DECLARE", 5, JSO_VALUE, JSO_NONE};
    case OP_LINE: return {"LINE", 5, JSO_IMM, JSO_NONE};
    case OP_PARAM: return {"PARAM", 5, JSO_NAME, JSO_NONE};
    case OP_WITH: return {"WITH", 5, JSO_VALUE, JSO_NONE};
    case OP_INC: return {"INC", 5, JSO_VALUE, JSO_NONE};
    case OP_DEC: return {"DEC", 5, JSO_VALUE, JSO_NONE};
    case OP_BOOL: return {"BOOL", 5, JSO_VALUE, JSO_NONE};
    case OP_BNOT: return {"BNOT", 5, JSO_VALUE, JSO_NONE};
    case OP_NOT: return {"NOT", 5, JSO_VALUE, JSO_NONE};
    case OP_JMP: return {"JMP", 5, JSO_CODE, JSO_NONE};
    case OP_CALLADDR: return {"CALLADDR", 5, JSO_CODE, JSO_NONE};
    case OP_ADD: return {"ADD", 9, JSO_VALUE, JSO_VALUE};
    case OP_AND: return {"AND", 9, JSO_VALUE, JSO_VALUE};
    case OP_DIV: return {"DIV", 9, JSO_VALUE, JSO_VALUE};
    case OP_MOD: return {"MOD", 9, JSO_VALUE, JSO_VALUE};
    case OP_MUL: return {"MUL", 9, JSO_VALUE, JSO_VALUE};
    case OP_OR: return {"OR", 9, JSO_VALUE, JSO_VALUE};
    case OP_SHL: return {"SHL", 9, JSO_VALUE, JSO_VALUE};
    case OP_SHR: return {"SHR", 9, JSO_VALUE, JSO_VALUE};
    case OP_SUB: return {"SUB", 9, JSO_VALUE, JSO_VALUE};
    case OP_XOR: return {"XOR", 9, JSO_VALUE, JSO_VALUE};
    case OP_EQ: return {"EQ", 9, JSO_VALUE, JSO_VALUE};
    case OP_GT: return {"GT", 9, JSO_VALUE, JSO_VALUE};
    case OP_GE: return {"GE", 9, JSO_VALUE, JSO_VALUE};
    case OP_REF: return {"REF", 9, JSO_VALUE, JSO_VALUE};
    case OP_MEMBER: return {"MEMBER", 9, JSO_VALUE, JSO_NAME};
    case OP_ELEMENT: return {"ELEMENT", 9, JSO_VALUE, JSO_VALUE};
    case OP_JFALSE: return {"JFALSE", 9, JSO_VALUE, JSO_CODE};
    case OP_JTRUE: return {"JTRUE", 9, JSO_VALUE, JSO_CODE};
    case OP_CALL: return {"CALL", 9, JSO_VALUE, JSO_POOL};   // a may be 0: no object
    case OP_MOVE: return {"MOVE", 9, JSO_VALUE, JSO_VALUE};
    case OP_SETINT: return {"SETINT", 9, JSO_VALUE, JSO_IMM};
    case OP_SETNUM: return {"SETNUM", 13, JSO_VALUE, JSO_DOUBLE};
    case OP_SETBOOL: return {"SETBOOL", 9, JSO_VALUE, JSO_IMM};
    case OP_SETSTR: return {"SETSTR", 9, JSO_VALUE, JSO_POOL};
    case OP_STORE: return {"STORE", 9, JSO_VALUE, JSO_VALUE};
    case OP_MARK: return {"MARK", 5, JSO_IMM, JSO_NONE};
    default: return kNoOp;
  }
}
