// The instruction stream of one function, with forward labels. Jump operands are
// absolute code offsets, so each buffer is patched when it is placed in the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sxc {

class CodeBuffer {
 public:
  void op(uint8_t opcode);
  void op1(uint8_t opcode, int32_t a);
  void op2(uint8_t opcode, int32_t a, int32_t b);
  void setNum(int32_t a, double value);

  int newLabel();
  // Places label; true when every jump to it so far, and the code falling into it,
  // ran under the current source line (so no LINE is needed after it).
  bool place(int label);
  void setLine(int line) { line_ = line; }
  void jump(int label);                                  // JMP
  void jumpOp(uint8_t opcode, int label);                // one code operand: JMP, TRY
  void condJump(uint8_t opcode, int32_t a, int label);   // JFALSE / JTRUE

  size_t size() const { return bytes_.size(); }
  // Appends the code to image code starting at its current end; label operands
  // become absolute offsets there.
  void appendTo(std::vector<uint8_t>* code) const;

 private:
  void word(int32_t w);
  std::vector<uint8_t> bytes_;
  struct Label {
    int32_t offset = -1;     // local offset; -1 until placed
    int originLine = -1;     // line of the jumps to it: -1 none yet, -2 several
  };
  void noteOrigin(int label);
  std::vector<Label> labels_;
  int line_ = -1;
  std::vector<std::pair<size_t, int>> fixups_;           // operand position, label
};

}  // namespace sxc
