// Writes the .ctb character-set tables from the platform's own converters (iconv).
//
//   ctbgen <output folder>
//
// A table is a list of blocks (first code, count, count UTF-16 units), 16-bit little
// endian, ascending by first code. One block holds the one-byte codes from 0x80 up,
// then there is one block per lead byte, so a lookup walks few blocks. Codes that
// decode to anything but one BMP character are left out.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Converter {
  iconv_t cd;
  explicit Converter(const char* from) : cd(iconv_open("UTF-16LE", from)) {}
  ~Converter() {
    if (cd != iconv_t(-1)) iconv_close(cd);
  }
  bool ok() const { return cd != iconv_t(-1); }

  // The one BMP unit the bytes decode to as a whole, or 0.
  uint16_t decode(const std::vector<unsigned char>& bytes) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[16], out[16];
    for (size_t i = 0; i < bytes.size(); ++i) in[i] = char(bytes[i]);
    char* ip = in;
    char* op = out;
    size_t il = bytes.size(), ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return 0;
    if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1)) return 0;
    if (op - out != 2) return 0;
    uint16_t unit = uint16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
    return unit >= 0xD800 && unit <= 0xDFFF ? 0 : unit;
  }
};

using Table = std::vector<uint16_t>;  // 65536 entries, code -> unit

void addBlock(std::vector<uint16_t>* words, const Table& t, unsigned from, unsigned to) {
  unsigned first = to, last = from;
  for (unsigned c = from; c < to; ++c)
    if (t[c]) {
      if (first == to) first = c;
      last = c;
    }
  if (first == to) return;
  words->push_back(uint16_t(first));
  words->push_back(uint16_t(last - first + 1));
  for (unsigned c = first; c <= last; ++c) words->push_back(t[c]);
}

bool writeTable(const std::string& path, const Table& t) {
  std::vector<uint16_t> words;
  addBlock(&words, t, 0x80, 0x100);
  for (unsigned lead = 1; lead < 0x100; ++lead) addBlock(&words, t, lead << 8, (lead + 1) << 8);
  std::vector<unsigned char> bytes;
  for (uint16_t w : words) {
    bytes.push_back(uint8_t(w & 0xFF));
    bytes.push_back(uint8_t(w >> 8));
  }
  std::string temp = path + ".new";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// Multi-byte charsets: a byte from 0x80 up that decodes alone is a one-byte code;
// one that needs more is a lead byte, and each lead + trail pair is a two-byte code.
bool multiByteTable(const char* name, Table* t) {
  Converter conv(name);
  if (!conv.ok()) return false;
  for (unsigned lead = 0x80; lead < 0x100; ++lead) {
    if (uint16_t u = conv.decode({uint8_t(lead)})) {
      (*t)[lead] = u;
      continue;
    }
    for (unsigned trail = 0x01; trail < 0x100; ++trail)
      (*t)[lead << 8 | trail] = conv.decode({uint8_t(lead), uint8_t(trail)});
  }
  return true;
}

// ISO-2022-JP: the two-byte JIS codes 0x2121..0x7E7E as they appear after ESC $ B.
bool jisTable(Table* t) {
  Converter conv("ISO-2022-JP");
  if (!conv.ok()) return false;
  for (unsigned hi = 0x21; hi <= 0x7E; ++hi)
    for (unsigned lo = 0x21; lo <= 0x7E; ++lo)
      (*t)[hi << 8 | lo] =
          conv.decode({0x1B, 0x24, 0x42, uint8_t(hi), uint8_t(lo), 0x1B, 0x28, 0x42});
  return true;
}

struct Output {
  const char* file;
  const char* iconvName;  // null: the JIS table
};

const Output kOutputs[] = {
    {"sjis.ctb", "SHIFT_JIS"}, {"eucjp.ctb", "EUC-JP"}, {"iso2022jp.ctb", nullptr},
    {"gb2312.ctb", "GB2312"},  {"big5.ctb", "BIG5"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ctbgen <output folder>\n");
    return 1;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  for (const Output& o : kOutputs) {
    Table t(0x10000, 0);
    bool ok = o.iconvName ? multiByteTable(o.iconvName, &t) : jisTable(&t);
    if (!ok || !writeTable(folder + o.file, t)) {
      std::fprintf(stderr, "ctbgen: cannot write %s%s\n", folder.c_str(), o.file);
      return 1;
    }
  }
  return 0;
}
