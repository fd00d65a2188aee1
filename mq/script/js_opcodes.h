// The instruction set: one opcode byte, then 32-bit little-endian operands without
// alignment (SETNUM's second operand is a 64-bit IEEE double).
#pragma once
#include <cstdint>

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

// One row per instruction: X(name, number, size in bytes with the opcode, sort of a,
// sort of b), then what it does. Numbers and sizes are the compiled image format.
// In the meanings a and b are the nodes the operands name, or the numbers themselves
// for code, immediate and pool operands.
#define JS_OPCODES(X)                                                                    \
  X(NOP,       0,  1, NONE,  NONE)    /* nothing                                      */ \
  X(FRAME,     1,  1, NONE,  NONE)    /* open an empty call frame                     */ \
  X(RET,       2,  1, NONE,  NONE)    /* end the activation                           */ \
  X(ENDWITH,   3,  1, NONE,  NONE)    /* drop the innermost with-object               */ \
  X(ENDTRY,    4,  1, NONE,  NONE)    /* drop the innermost exception handler         */ \
  X(SKIP,     17,  5, IMM,   NONE)    /* nothing; a is skipped                        */ \
  X(ARG,      18,  5, VALUE, NONE)    /* append a to the frame (objects by reference) */ \
  X(DECLARE,  19,  5, VALUE, NONE)    /* register a = undefined                       */ \
  X(LINE,     20,  5, IMM,   NONE)    /* source line = a                              */ \
  X(PARAM,    21,  5, NAME,  NONE)    /* first unnamed argument (else undefined) is a */ \
  X(WITH,     22,  5, VALUE, NONE)    /* a becomes the innermost with-object          */ \
  X(THROW,    23,  5, VALUE, NONE)    /* throw a: the innermost handler runs          */ \
  X(CATCH,    24,  5, VALUE, NONE)    /* a = the value thrown                         */ \
  X(KEYS,     25,  5, VALUE, NONE)    /* a = array of the keys for-in visits in a     */ \
  X(ARGS,     26,  5, VALUE, NONE)    /* a = array of the call's arguments            */ \
  X(SETNULL,  27,  5, VALUE, NONE)    /* a = null                                     */ \
  X(INC,      33,  5, VALUE, NONE)    /* a = a + 1                                    */ \
  X(DEC,      34,  5, VALUE, NONE)    /* a = a - 1                                    */ \
  X(BOOL,     35,  5, VALUE, NONE)    /* a = a is true                               */ \
  X(BNOT,     36,  5, VALUE, NONE)    /* a = ~ToInt32(a)                             */ \
  X(NOT,      37,  5, VALUE, NONE)    /* a = a is false                              */ \
  X(JMP,      41,  5, CODE,  NONE)    /* pc = a                                       */ \
  X(CALLADDR, 42,  5, CODE,  NONE)    /* run the code at a in the prepared frame      */ \
  X(TRY,      43,  5, CODE,  NONE)    /* an exception until ENDTRY jumps to a         */ \
  X(ADD,      49,  9, VALUE, VALUE)   /* a = a + b (joins text when a is a string)    */ \
  X(AND,      50,  9, VALUE, VALUE)   /* a = a & b                                    */ \
  X(DIV,      51,  9, VALUE, VALUE)   /* a = a / b                                    */ \
  X(MOD,      52,  9, VALUE, VALUE)   /* a = a % b                                    */ \
  X(MUL,      53,  9, VALUE, VALUE)   /* a = a * b                                    */ \
  X(OR,       54,  9, VALUE, VALUE)   /* a = a | b                                    */ \
  X(SHL,      55,  9, VALUE, VALUE)   /* a = a << b                                   */ \
  X(SHR,      56,  9, VALUE, VALUE)   /* a = a >> b (sign kept)                       */ \
  X(SUB,      57,  9, VALUE, VALUE)   /* a = a - b                                    */ \
  X(XOR,      58,  9, VALUE, VALUE)   /* a = a ^ b                                    */ \
  X(EQ,       59,  9, VALUE, VALUE)   /* a = a == b                                   */ \
  X(GT,       60,  9, VALUE, VALUE)   /* a = a > b                                    */ \
  X(GE,       61,  9, VALUE, VALUE)   /* a = a >= b                                   */ \
  X(STRICTEQ, 62,  9, VALUE, VALUE)   /* a = a === b                                  */ \
  X(USHR,     63,  9, VALUE, VALUE)   /* a = a >>> b (unsigned)                       */ \
  X(REF,      65,  9, VALUE, VALUE)   /* a = &b (b made undefined when missing)       */ \
  X(MEMBER,   66,  9, VALUE, NAME)    /* a = a.b; when a is a reference, a = &a.b     */ \
  X(ELEMENT,  67,  9, VALUE, VALUE)   /* a = &a[b] (made undefined when missing)      */ \
  X(GETMEMBER,68,  9, VALUE, NAME)    /* a = value of member b of a's object          */ \
  X(GETELEM,  69,  9, VALUE, VALUE)   /* a = value of a[b]; nothing is created        */ \
  X(JFALSE,   73,  9, VALUE, CODE)    /* if (!a) pc = b                               */ \
  X(JTRUE,    74,  9, VALUE, CODE)    /* if (a) pc = b                                */ \
  X(CALL,     75,  9, VALUE, POOL)    /* call b (pool text) of a (0: no object)       */ \
  X(NEW,      76,  9, VALUE, POOL)    /* as CALL; "this" a new object of b.prototype  */ \
  X(INSTOF,   77,  9, VALUE, VALUE)   /* a = a instanceof b                           */ \
  X(IN,       78,  9, VALUE, VALUE)   /* a = a in b (a member name)                   */ \
  X(DELETE,   79,  9, VALUE, VALUE)   /* a = delete b[a]: b's own member a goes       */ \
  X(MOVE,     81,  9, VALUE, VALUE)   /* a = copy of b                                */ \
  X(SETINT,   82,  9, VALUE, IMM)     /* a = integer b                                */ \
  X(SETNUM,   83, 13, VALUE, DOUBLE)  /* a = number b                                 */ \
  X(SETBOOL,  84,  9, VALUE, IMM)     /* a = b != 0                                   */ \
  X(SETSTR,   85,  9, VALUE, POOL)    /* a = the pool string at b                     */ \
  X(STORE,    86,  9, VALUE, VALUE)   /* *a = b (a holds a reference)                 */ \
  X(CLOSURE,  87,  9, VALUE, VALUE)   /* a = function b keeping the current scope     */ \
  X(MARK,    241,  5, IMM,   NONE)    /* nothing; a is a marker word                  */

// A function's code starts with MARK kParameterCountMark + n, n the number of parameters
// it declares (its length).
constexpr uint32_t kParameterCountMark = 0x50410000u;
constexpr uint32_t kParameterCountMask = 0xFFFFu;

enum JSOpcode : uint8_t {
#define JS_OPCODE_ENUM(name, number, size, a, b) OP_##name = number,
  JS_OPCODES(JS_OPCODE_ENUM)
#undef JS_OPCODE_ENUM
};

struct JSOpInfo {
  const char* name;     // null: no such instruction
  uint8_t size;         // bytes including the opcode
  JSOperand a, b;
};

constexpr JSOpInfo kNoOp = {nullptr, 0, JSO_NONE, JSO_NONE};
constexpr int kOpcodeSlots = 256;   // every value of the opcode byte

struct JSOpTable {
  JSOpInfo ops[kOpcodeSlots];
};

constexpr JSOpTable makeJSOpTable() {
  JSOpTable t{};
  for (JSOpInfo& info : t.ops) info = kNoOp;
#define JS_OPCODE_INFO(name, number, size, a, b) t.ops[number] = {#name, size, JSO_##a, JSO_##b};
  JS_OPCODES(JS_OPCODE_INFO)
#undef JS_OPCODE_INFO
  return t;
}

inline constexpr JSOpTable kJSOpTable = makeJSOpTable();   // one load per look-up

constexpr JSOpInfo jsOpInfo(uint8_t op) { return kJSOpTable.ops[op]; }

// Two rows with the same number would leave fewer instructions than rows.
#define JS_OPCODE_ROW(...) +1
constexpr int kOpcodeCount = 0 JS_OPCODES(JS_OPCODE_ROW);
#undef JS_OPCODE_ROW

constexpr int countOpcodes() {
  int n = 0;
  for (const JSOpInfo& info : kJSOpTable.ops) n += info.name != nullptr;
  return n;
}
static_assert(countOpcodes() == kOpcodeCount, "two instructions share a number");
