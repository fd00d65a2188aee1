// Image listing for tests and for sxc --list: checks the layout the loader relies on
// and prints every instruction with its operands spelled out.
#include <cstdio>
#include <cstring>
#include <string>
#include "mq/script/js_image.h"
#include "mq/script/js_opcodes.h"
#include "sxc/compile.h"

namespace sxc {
namespace {

// Pointers into the image's own bytes, so the image must outlive the view. A name entry is two
// words, text offset then hash; a function entry is name index then code offset.
struct View {
  const uint8_t* code; uint32_t codeSize;
  const uint8_t* pool; uint32_t poolSize;
  const uint8_t* names; uint32_t nameCount;
  const uint8_t* functions; uint32_t functionCount;
};

std::string poolText(const View& v, uint32_t offset, bool* ok) {
  std::string s;
  *ok = false;
  for (uint32_t at = offset; at + 1 < v.poolSize; at += 2) {
    unsigned unit = v.pool[at] | v.pool[at + 1] << 8;
    if (unit == 0) {
      *ok = true;
      return s;
    }
    if (unit >= 0x20 && unit < 0x7F) s.push_back(char(unit));
    else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", unit);
      s += buf;
    }
  }
  return s;
}

std::string nameText(const View& v, uint32_t index, bool* ok) {
  *ok = false;
  // Indexes start at 1, so index 3 reads the entry at byte 16, and 0 is refused.
  if (index == 0 || index > v.nameCount) return "?";
  uint32_t offset = readWord(v.names + 8 * (index - 1));
  if (offset == kNoNameText) return "?";
  return poolText(v, offset, ok);
}

std::string operand(const View& v, JSOperand sort, const uint8_t* at, bool* ok) {
  uint32_t w = readWord(at);
  char buf[64];
  *ok = true;
  switch (sort) {
    case JSO_VALUE:
      // The sign bit tells a raw register from a name index: 0x80000003 prints as r#3, and
      // INT32_MIN is register 0, the call result.
      if (int32_t(w) < 0) {
        std::snprintf(buf, sizeof buf, "r#%u", w - 0x80000000u);
        return buf;
      }
      [[fallthrough]];
    case JSO_NAME: return nameText(v, w, ok);
    // The end of the code section itself is accepted as a target, unlike a function's entry, which
    // must lie before it.
    case JSO_CODE:
      *ok = w <= v.codeSize;
      std::snprintf(buf, sizeof buf, "@%u", w);
      return buf;
    case JSO_POOL: {
      std::string s = poolText(v, w, ok);
      return "\"" + s + "\"";
    }
    case JSO_IMM:
      std::snprintf(buf, sizeof buf, "%d", int32_t(w));
      return buf;
    case JSO_DOUBLE: {
      double d;
      // The operand sits at any byte offset, so it is copied out rather than read through a double
      // pointer.
      std::memcpy(&d, at, 8);
      std::snprintf(buf, sizeof buf, "%.17g", d);
      return buf;
    }
    default: return "";
  }
}

}  // namespace

bool disassemble(const std::vector<uint8_t>& image, std::string* out) {
  out->clear();
  if (image.size() < kImageHeaderSize || std::memcmp(image.data(), kImageMagic, 4) != 0) {
    *out += "bad header\n";
    return false;
  }
  View v;
  const uint8_t* h = image.data();
  // Held in 64 bits so that adding four 32-bit sizes cannot wrap and slip under the file size.
  uint64_t sizes[4] = {readWord(h + kImageCodeSizeAt), readWord(h + kImagePoolSizeAt),
                       readWord(h + kImageNamesSizeAt), readWord(h + kImageFunctionsSizeAt)};
  if (kImageHeaderSize + sizes[0] + sizes[1] + sizes[2] + sizes[3] > image.size() ||
      sizes[2] % kImageEntrySize || sizes[3] % kImageEntrySize) {
    *out += "sections do not fit the file\n";
    return false;
  }
  v.code = h + kImageHeaderSize;
  v.codeSize = uint32_t(sizes[0]);
  v.pool = v.code + sizes[0];
  v.poolSize = uint32_t(sizes[1]);
  v.names = v.pool + sizes[1];
  v.nameCount = uint32_t(sizes[2] / kImageEntrySize);
  v.functions = v.names + sizes[2];
  v.functionCount = uint32_t(sizes[3] / kImageEntrySize);
  bool ok = true;
  for (uint32_t i = 0; i < v.functionCount; i++) {
    bool nameOk;
    std::string name = nameText(v, readWord(v.functions + 8 * i), &nameOk);
    uint32_t entry = readWord(v.functions + 8 * i + 4);
    *out += "function " + name + " @" + std::to_string(entry) + "\n";
    // A bad function entry is only remembered; the listing goes on and the verdict comes at the
    // end.
    ok = ok && nameOk && entry < v.codeSize;
  }
  uint32_t pc = 0;
  while (pc < v.codeSize) {
    JSOpInfo info = jsOpInfo(v.code[pc]);
    char head[16];
    std::snprintf(head, sizeof head, "%04u ", pc);
    // Without a known size there is no way to find the next instruction, so the listing stops here
    // instead of carrying on as it does for a bad operand.
    if (!info.name || pc + info.size > v.codeSize) {
      *out += std::string(head) + "bad instruction\n";
      return false;
    }
    std::string line = std::string(head) + info.name;
    const uint8_t* at = v.code + pc + 1;
    if (info.a != JSO_NONE) {
      bool opOk;
      // CALL and NEW take 0 for "no object": a plain name or a computed callee.
      bool noObject = (v.code[pc] == OP_CALL || v.code[pc] == OP_NEW) && readWord(at) == 0;
      line += " " + (noObject ? std::string("0") : operand(v, info.a, at, &opOk));
      if (noObject) opOk = true;
      ok = ok && opOk;
      if (info.b != JSO_NONE) {
        // The second operand starts 4 bytes on because a first operand that has a partner takes
        // one word.
        line += ", " + operand(v, info.b, at + 4, &opOk);
        ok = ok && opOk;
      }
    }
    *out += line + "\n";
    pc += info.size;
  }
  if (!ok) *out += "invalid operand\n";
  return ok;
}

}  // namespace sxc
