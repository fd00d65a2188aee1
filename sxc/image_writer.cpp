/*
 * Builds the tables of an image while code is generated, then joins them to the finished code.
 * pool() and name() return the existing offset or index for a text seen before, and name() stores
 * its text through pool(), so a name and an equal string share bytes. write() changes nothing and
 * lays out header, code, pool, names and functions in that order, the order the disassembler
 * reads.
 */
#include "sxc/image_writer.h"

#include "common/crc32.h"
#include "mq/script/js_image.h"
#include "sxc/constants.h"

namespace sxc {

void putWord(std::vector<uint8_t>* out, uint32_t word) {
  // Low byte first: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(word >> (8 * i)));
}

uint32_t ImageBuilder::pool(const std::u16string& text) {
  auto it = poolIndex_.find(text);
  if (it != poolIndex_.end()) return it->second;
  uint32_t offset = uint32_t(pool_.size());
  for (char16_t c : text) {
    pool_.push_back(uint8_t(c));
    pool_.push_back(uint8_t(c >> 8));
  }
  pool_.push_back(0);
  pool_.push_back(0);
  poolIndex_.emplace(text, offset);
  return offset;
}

uint32_t ImageBuilder::name(const std::u16string& text) {
  auto it = nameIndex_.find(text);
  if (it != nameIndex_.end()) return it->second;
  uint32_t hash = keyHash(reinterpret_cast<const WChar*>(text.data()), text.size());
  names_.push_back({pool(text), hash});
  // Taken after the push, so the first name gets 1 and 0 stays free to mean no name.
  uint32_t index = uint32_t(names_.size());
  nameIndex_.emplace(text, index);
  return index;
}

void ImageBuilder::addFunction(uint32_t nameIndex, uint32_t codeOffset) {
  functions_.push_back({nameIndex, codeOffset});
}

std::vector<uint8_t> ImageBuilder::write(const std::vector<uint8_t>& code) const {
  std::vector<uint8_t> out;
  putWord(&out, uint32_t(uint8_t(kImageMagic[0])) | uint32_t(uint8_t(kImageMagic[1])) << 8 |
                    uint32_t(uint8_t(kImageMagic[2])) << 16 | uint32_t(uint8_t(kImageMagic[3])) << 24);
  putWord(&out, kImageVersion);
  putWord(&out, uint32_t(code.size()));
  putWord(&out, uint32_t(pool_.size()));
  putWord(&out, uint32_t(names_.size() * kImageEntrySize));
  putWord(&out, uint32_t(functions_.size() * kImageEntrySize));
  // Zero-fills whatever part of the header the six words above leave.
  out.resize(kImageHeaderSize, 0);
  out.insert(out.end(), code.begin(), code.end());
  out.insert(out.end(), pool_.begin(), pool_.end());
  for (const NameEntry& n : names_) {
    putWord(&out, n.text);
    putWord(&out, n.hash);
  }
  for (const FunctionEntry& f : functions_) {
    putWord(&out, f.name);
    putWord(&out, f.offset);
  }
  return out;
}

}  // namespace sxc
