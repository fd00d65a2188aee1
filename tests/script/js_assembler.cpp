/*
 * Turns assembler text into the bytes of a script image by reading the source twice. pass cuts it
 * into statements, statement handles labels, directives and opcodes, and operand encodes the
 * values behind an opcode. The first Builder is run for its labels; the second starts empty except
 * for these, so a jump can name a label that comes later. assemble then joins the header and the
 * sections of the second Builder. A failure in either pass ends the work before image bytes are
 * written.
 */
#include "tests/script/js_assembler.h"

#include <cstring>
#include <map>
#include <sstream>
#include "common/crc32.h"
#include "mq/script/js_image.h"
#include "mq/script/js_opcodes.h"

namespace {

// Holds the sections of the image while they grow. nameWords and functionWords hold two words per
// entry; the maps find strings, names and labels that were seen before.
struct Builder {
  std::vector<uint8_t> code, pool;
  std::vector<uint32_t> nameWords, functionWords;
  std::vector<std::string> names;
  std::map<std::string, uint32_t> nameIndex, poolIndex, labels;
  std::string error;
  bool emit = false;   // second pass

  // Returns a byte offset into the pool and stores equal strings once. Each ends with a 16-bit
  // zero, so "abc" takes eight bytes and the next string starts eight further on.
  uint32_t poolString(const std::u16string& s) {
    std::string key(reinterpret_cast<const char*>(s.data()), s.size() * 2);
    auto it = poolIndex.find(key);
    if (it != poolIndex.end()) return it->second;
    uint32_t offset = uint32_t(pool.size());
    for (char16_t c : s) {
      pool.push_back(uint8_t(c));
      pool.push_back(uint8_t(c >> 8));
    }
    pool.push_back(0);
    pool.push_back(0);
    poolIndex[key] = offset;
    return offset;
  }

  // Indexes start at 1: the size is taken after the push, which leaves 0 to mean no name. An entry
  // is the pool offset of the text, then its hash.
  uint32_t name(const std::string& text) {
    auto it = nameIndex.find(text);
    if (it != nameIndex.end()) return it->second;
    std::u16string wide(text.begin(), text.end());
    nameWords.push_back(poolString(wide));
    nameWords.push_back(nameHash(wide.c_str()));
    names.push_back(text);
    return nameIndex[text] = uint32_t(names.size());
  }

  // Writes the low byte first, whatever the byte order of the host.
  void word(uint32_t w) {
    for (int i = 0; i < 4; i++) code.push_back(uint8_t(w >> (8 * i)));
  }
};

std::u16string unquote(const std::string& token) {
  std::u16string out;
  for (size_t i = 1; i + 1 < token.size(); i++) {
    char c = token[i];
    if (c == '\\' && i + 2 < token.size()) {
      char e = token[++i];
      if (e == 'u' && i + 4 < token.size()) {
        out.push_back(char16_t(std::stoul(token.substr(i + 1, 4), nullptr, 16)));
        i += 4;
        continue;
      }
      out.push_back(e == 'n' ? u'\n' : char16_t(e));
      continue;
    }
    out.push_back(char16_t(static_cast<unsigned char>(c)));
  }
  return out;
}

// Looks only at the start: an optional sign, then a digit or a point. A token such as -x is
// therefore a name.
bool isNumber(const std::string& t) {
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  return i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.');
}

// The opcode's operand sort matters only for doubles, which take two words, low half first.
// Otherwise the first character decides: @ is a label, # a raw number, % a register (%5 becomes
// 0x80000005), a quote a pool string; the rest are numbers or names.
bool operand(Builder& b, JSOperand sort, const std::string& t) {
  if (t.empty()) {
    b.error = "missing operand";
    return false;
  }
  if (sort == JSO_DOUBLE) {
    double d = std::stod(t);
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    b.word(uint32_t(bits));
    b.word(uint32_t(bits >> 32));
    return true;
  }
  uint32_t w = 0;
  if (t[0] == '@') {
    auto it = b.labels.find(t.substr(1));
    // In the first pass a label may not be known yet and 0 is written instead. The word has the
    // same size, so the labels after it still get their final offsets.
    if (b.emit && it == b.labels.end()) {
      b.error = "unknown label " + t;
      return false;
    }
    w = it == b.labels.end() ? 0 : it->second;
  } else if (t[0] == '#') {
    w = uint32_t(std::stoll(t.substr(1), nullptr, 0));
  } else if (t[0] == '%') {
    w = 0x80000000u + uint32_t(std::stoul(t.substr(1)));
  } else if (t[0] == '"') {
    w = b.poolString(unquote(t));
  } else if (isNumber(t)) {
    w = uint32_t(int32_t(std::stoll(t, nullptr, 0)));
  } else {
    w = b.name(t);
  }
  b.word(w);
  return true;
}

std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) i++;
    if (i >= line.size()) break;
    size_t start = i;
    if (line[i] == '"') {
      // A backslash skips the character after it, so \" doesn't end the string. Without a closing
      // quote i passes the end of the line, and substr cuts the length to fit.
      for (i++; i < line.size() && line[i] != '"'; i++)
        if (line[i] == '\\') i++;
      i++;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) i++;
    }
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

int opcodeNamed(const std::string& name) {
  for (int op = 0; op < 256; op++) {
    // Codes without a name are passed over.
    JSOpInfo info = jsOpInfo(uint8_t(op));
    if (info.name && name == info.name) return op;
  }
  return -1;
}

bool statement(Builder& b, const std::vector<std::string>& t) {
  const std::string& head = t[0];
  if (head.back() == ':' && t.size() == 1) {
    // A label is the offset of whatever is emitted next.
    b.labels[head.substr(0, head.size() - 1)] = uint32_t(b.code.size());
    return true;
  }
  if (head == ".func") {
    if (t.size() != 3) return b.error = ".func needs a name and a label", false;
    uint32_t index = t[1] == "0" ? 0 : b.name(t[1]);
    // operand can only append to the code, so the label's word is written there, read back and cut
    // off again. The directive thus adds nothing to the code and shifts no label.
    size_t at = b.code.size();
    if (!operand(b, JSO_CODE, t[2])) return false;
    uint32_t offset;
    std::memcpy(&offset, b.code.data() + at, 4);
    b.code.resize(at);
    b.functionWords.push_back(index);
    b.functionWords.push_back(offset);
    return true;
  }
  if (head == ".name") return t.size() == 2 && (b.name(t[1]), true);
  if (head == ".notext") {
    b.nameWords.push_back(kNoNameText);
    b.nameWords.push_back(0);
    // The empty string keeps names in step with nameWords, so later indexes stay right.
    b.names.push_back("");
    return true;
  }
  if (head == ".byte") return t.size() == 2 && (b.code.push_back(uint8_t(std::stoul(t[1]))), true);
  int op = opcodeNamed(head);
  if (op < 0) return b.error = "unknown opcode " + head, false;
  JSOpInfo info = jsOpInfo(uint8_t(op));
  b.code.push_back(uint8_t(op));
  size_t want = (info.a != JSO_NONE) + (info.b != JSO_NONE);
  if (t.size() - 1 != want) return b.error = head + ": wrong operand count", false;
  if (info.a != JSO_NONE && !operand(b, info.a, t[1])) return false;
  if (info.b != JSO_NONE && !operand(b, info.b, t[2])) return false;
  return true;
}

bool pass(Builder& b, const std::string& source) {
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    size_t comment = line.find("//");
    // In a line with a quote the slashes may belong to a string, so nothing is cut there; comments
    // need a line without strings.
    if (comment != std::string::npos && line.find('"') == std::string::npos) line.resize(comment);
    std::stringstream parts(line);
    std::string part;
    while (std::getline(parts, part, ';')) {
      std::vector<std::string> t = tokens(part);
      if (t.empty()) continue;
      // "label: OP ..." on one line
      if (t[0].back() == ':' && t.size() > 1) {
        // The label goes first, to get the offset of the opcode behind it.
        if (!statement(b, {t[0]})) return false;
        t.erase(t.begin());
      }
      if (!statement(b, t)) return false;
    }
  }
  return true;
}

void put(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; i++) out.push_back(uint8_t(w >> (8 * i)));
}

}  // namespace

// Gives the same 1-based index that the code uses, or 0 when the name is not in the image.
uint32_t AssembledImage::nameIndex(const std::string& name) const {
  for (size_t i = 0; i < names.size(); i++)
    if (names[i] == name) return uint32_t(i + 1);
  return 0;
}

AssembledImage assemble(const std::string& source) {
  AssembledImage result;
  Builder first;
  if (!pass(first, source)) {
    result.error = first.error;
    return result;
  }
  // A new Builder, because going on with the first would append the code a second time.
  Builder b;
  b.labels = first.labels;
  b.emit = true;
  if (!pass(b, source)) {
    result.error = b.error;
    return result;
  }
  std::vector<uint8_t>& out = result.bytes;
  out.assign(kImageHeaderSize, 0);
  std::memcpy(out.data(), kImageMagic, 4);
  auto setWord = [&](size_t at, uint32_t w) {
    for (int i = 0; i < 4; i++) out[at + i] = uint8_t(w >> (8 * i));
  };
  setWord(kImageCodeSizeAt, uint32_t(b.code.size()));
  setWord(kImagePoolSizeAt, uint32_t(b.pool.size()));
  // Sizes are in bytes, and each list element is a four-byte word.
  setWord(kImageNamesSizeAt, uint32_t(b.nameWords.size() * 4));
  setWord(kImageFunctionsSizeAt, uint32_t(b.functionWords.size() * 4));
  // The header receives only sizes, so the order of the sections is what places them.
  out.insert(out.end(), b.code.begin(), b.code.end());
  out.insert(out.end(), b.pool.begin(), b.pool.end());
  for (uint32_t w : b.nameWords) put(out, w);
  for (uint32_t w : b.functionWords) put(out, w);
  result.names = b.names;
  return result;
}
