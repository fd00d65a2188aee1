// A small assembler for bytecode images, so machine tests read as programs.
//
//   label:                 defines a code offset
//   OP a b ; OP a          instructions, several per line with ';'
//   .func name @label      function table entry (name 0: anonymous)
//   .name text             name table entry now (names are added on first use anyway)
//   .notext                name table entry without text (hash 0)
//   .byte n                one raw byte into the code
//   // comment (on lines without string literals)
// Operands: identifiers and paths (a, forms[0].name, $r1) are name indices; #n is
// the raw word n; %n is register 0x80000000 + n; @label a code offset; "text" a pool
// offset; plain numbers are immediates (a double for SETNUM).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AssembledImage {
  std::vector<uint8_t> bytes;
  std::string error;           // empty on success
  uint32_t nameIndex(const std::string& name) const;   // 0 when absent
  std::vector<std::string> names;
};

AssembledImage assemble(const std::string& source);
