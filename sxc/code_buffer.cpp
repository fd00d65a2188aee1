/*
 * Collects one function's bytecode as opcode bytes, each followed by its operands in little-endian
 * order. A jump writes a zero operand and records its position and label; place gives the label
 * its local offset; appendTo copies the bytes and fills in the operands. A label that is jumped to
 * must therefore be placed before appendTo runs.
 */
#include "sxc/code_buffer.h"

#include <cstring>
#include "mq/script/js_opcodes.h"

namespace sxc {

void CodeBuffer::word(int32_t w) {
  uint32_t u = uint32_t(w);
  for (int i = 0; i < 4; i++) bytes_.push_back(uint8_t(u >> (8 * i)));
}

void CodeBuffer::op(uint8_t opcode) { bytes_.push_back(opcode); }

void CodeBuffer::op1(uint8_t opcode, int32_t a) {
  bytes_.push_back(opcode);
  word(a);
}

void CodeBuffer::op2(uint8_t opcode, int32_t a, int32_t b) {
  bytes_.push_back(opcode);
  word(a);
  word(b);
}

void CodeBuffer::setNum(int32_t a, double value) {
  bytes_.push_back(OP_SETNUM);
  word(a);
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  word(int32_t(uint32_t(bits)));
  word(int32_t(uint32_t(bits >> 32)));
}

int CodeBuffer::newLabel() {
  labels_.push_back(Label{});
  return int(labels_.size() - 1);
}

void CodeBuffer::noteOrigin(int label) {
  Label& l = labels_[label];
  if (l.originLine == -1) l.originLine = line_;
  else if (l.originLine != line_) l.originLine = -2;
}

bool CodeBuffer::place(int label) {
  Label& l = labels_[label];
  l.offset = int32_t(bytes_.size());
  return line_ >= 0 && (l.originLine == -1 || l.originLine == line_);
}

void CodeBuffer::jump(int label) { jumpOp(OP_JMP, label); }

void CodeBuffer::jumpOp(uint8_t opcode, int label) {
  noteOrigin(label);
  bytes_.push_back(opcode);
  fixups_.push_back({bytes_.size(), label});
  word(0);
}

void CodeBuffer::condJump(uint8_t opcode, int32_t a, int label) {
  noteOrigin(label);
  bytes_.push_back(opcode);
  word(a);
  fixups_.push_back({bytes_.size(), label});
  word(0);
}

void CodeBuffer::appendTo(std::vector<uint8_t>* code) const {
  size_t base = code->size();
  code->insert(code->end(), bytes_.begin(), bytes_.end());
  for (const auto& [at, label] : fixups_) {
    // A label at local offset 10 in a buffer appended at 100 becomes 110. Only the copy is
    // patched; bytes_ keeps its zeros.
    uint32_t target = uint32_t(base + uint32_t(labels_[label].offset));
    for (int i = 0; i < 4; i++) (*code)[base + at + i] = uint8_t(target >> (8 * i));
  }
}

}  // namespace sxc
