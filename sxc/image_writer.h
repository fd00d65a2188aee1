// Collects the string pool, name table and function table of an image and lays the
// whole file out. Pool strings and names are deduplicated.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sxc {

class ImageBuilder {
 public:
  // Pool offset of text (NUL-terminated UTF-16LE in the pool).
  uint32_t pool(const std::u16string& text);
  // 1-based name index of text, with its nameHash.
  uint32_t name(const std::u16string& text);
  void addFunction(uint32_t nameIndex, uint32_t codeOffset);
  // The image file for the given code section.
  std::vector<uint8_t> write(const std::vector<uint8_t>& code) const;

  uint32_t poolSize() const { return uint32_t(pool_.size()); }
  uint32_t nameCount() const { return uint32_t(names_.size()); }

 private:
  struct NameEntry { uint32_t text; uint32_t hash; };
  struct FunctionEntry { uint32_t name; uint32_t offset; };
  std::vector<uint8_t> pool_;
  std::map<std::u16string, uint32_t> poolIndex_;
  std::vector<NameEntry> names_;
  std::map<std::u16string, uint32_t> nameIndex_;
  std::vector<FunctionEntry> functions_;
};

void putWord(std::vector<uint8_t>* out, uint32_t word);

}  // namespace sxc
