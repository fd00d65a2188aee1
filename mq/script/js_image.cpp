// Image loading: one allocation holds the record, the file, the path and an aligned
// copy of the string pool (the pool may start at any byte in the file).
#include "mq/script/js_image.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "common/crc32.h"
#include "common/scratch.h"
#include "mq/script/js_node.h"

namespace {

std::atomic<uint32_t> gNextSerial{1};

size_t alignUp(size_t n) { return (n + 7) & ~size_t(7); }

// A register name needs nothing but digits after its prefix: "$r5" gives kRegisterBase + 5, while
// "$r" alone and "$r5x" fall through to the simple form and "$r5.x" becomes a path, whose textHash
// stays 0.
JSNameInfo classify(const WChar* text) {
  JSNameInfo info{JSN_NONE, 0, 0};
  if (!text) return info;
  if (text[0] == u'$' && text[1] == u'r' && text[2]) {
    // Held in 64 bits so the loop can step one digit past INT32_MAX without overflow; it then
    // stops, and the range test below refuses the name as a register.
    int64_t n = 0;
    const WChar* p = text + 2;
    while (*p >= u'0' && *p <= u'9' && n <= INT32_MAX) n = n * 10 + (*p++ - u'0');
    int64_t index = int64_t(kRegisterBase) + n;
    // Indices -1..-3 key arguments, frames and with-objects: never registers.
    if (!*p && index < kIndexWith) {
      info.form = JSN_REGISTER;
      info.registerIndex = int32_t(index);
      return info;
    }
  }
  info.form = JSN_SIMPLE;
  for (const WChar* p = text; *p; p++)
    if (*p == u'.' || *p == u'[') info.form = JSN_PATH;
  if (info.form == JSN_SIMPLE) info.textHash = nameHash(text);
  return info;
}

}  // namespace

JSImage* loadImageBytes(const void* bytes, size_t length, const char* path) {
  if (!bytes || length < kImageHeaderSize || length > kMaxImageSize) return nullptr;
  const unsigned char* file = static_cast<const unsigned char*>(bytes);
  if (std::memcmp(file, kImageMagic, sizeof kImageMagic) != 0) return nullptr;
  // The sizes are widened to 64 bits so their sum below cannot wrap; in 32 bits, large values
  // could add up to a small total and pass the length check.
  uint64_t codeSize = readWord(file + kImageCodeSizeAt);
  uint64_t poolSize = readWord(file + kImagePoolSizeAt);
  uint64_t namesSize = readWord(file + kImageNamesSizeAt);
  uint64_t functionsSize = readWord(file + kImageFunctionsSizeAt);
  if (kImageHeaderSize + codeSize + poolSize + namesSize + functionsSize > length) return nullptr;

  if (!path) path = "";
  size_t pathLength = std::strlen(path) + 1;
  size_t fileAt = alignUp(sizeof(JSImage));
  size_t pathAt = alignUp(fileAt + length);
  size_t poolAt = alignUp(pathAt + pathLength);
  // The extra bytes stay zero from calloc and end a last string the file left open. For an odd
  // pool of 5 bytes, 7 rounds up to 8: a zero byte completes the unit at offset 4 and a full zero
  // unit follows.
  size_t infoAt = poolAt + alignUp(size_t(poolSize) + 2);   // the pool ends in a 16-bit zero
  size_t nameCount = size_t(namesSize / kImageEntrySize);
  size_t total = infoAt + nameCount * sizeof(JSNameInfo);
  // Zeroed memory also makes the list links null and every poolHashes slot empty.
  unsigned char* block = static_cast<unsigned char*>(std::calloc(1, total));
  if (!block) return nullptr;
  JSImage* image = reinterpret_cast<JSImage*>(block);
  image->file = block + fileAt;
  std::memcpy(image->file, file, length);
  image->path = reinterpret_cast<char*>(block + pathAt);
  std::memcpy(image->path, path, pathLength);
  const unsigned char* section = image->file + kImageHeaderSize;
  image->code = section;
  section += codeSize;
  std::memcpy(block + poolAt, section, size_t(poolSize));
  image->pool = block + poolAt;
  section += poolSize;
  image->names = namesSize ? section : nullptr;
  section += namesSize;
  image->functions = section;
  image->codeSize = uint32_t(codeSize);
  image->poolSize = uint32_t(poolSize);
  // Only whole entries count: a table of 20 bytes holds 2 names and its last 4 bytes are ignored.
  image->nameCount = uint32_t(namesSize / kImageEntrySize);
  image->functionCount = uint32_t(functionsSize / kImageEntrySize);
  image->serial = gNextSerial.fetch_add(1);
  JSNameInfo* info = reinterpret_cast<JSNameInfo*>(block + infoAt);
  // classify gets its text through names, nameCount, pool and poolSize, so this loop must come
  // after all four are set.
  for (uint32_t i = 1; i <= image->nameCount; i++) info[i - 1] = classify(imageNameText(image, i));
  image->nameInfo = info;
  return image;
}

JSImage* loadImage(const char* path) {
  if (!path) return nullptr;
  size_t length = 0;
  char* bytes = readWholeFile(path, &length);
  if (!bytes) return nullptr;
  JSImage* image = loadImageBytes(bytes, length, path);
  std::free(bytes);
  return image;
}

// The file copy, path, pool and name infos go with the record, as they share its block; null is
// accepted.
void freeImage(JSImage* image) { std::free(image); }

uint32_t imageNameHash(const JSImage* image, uint32_t index) {
  if (!imageNameValid(image, index)) return 0;
  // This is the entry's second word as stored in the file, whereas textHash is computed from the
  // text.
  return readWord(image->names + (index - 1) * kImageEntrySize + 4);
}

const WChar* imageNameText(const JSImage* image, uint32_t index) {
  if (!imageNameValid(image, index)) return nullptr;
  uint32_t offset = readWord(image->names + (index - 1) * kImageEntrySize);
  if (offset == kNoNameText) return nullptr;
  return imagePoolText(image, offset);
}

const WChar* imagePoolText(const JSImage* image, uint32_t offset) {
  // Offsets are even for every string the compiler writes; an odd one names no string.
  if (!image || offset >= image->poolSize || (offset & 1)) return nullptr;
  return reinterpret_cast<const WChar*>(image->pool + offset);
}

// A direct-mapped cache: half the offset, masked, picks one of 64 slots, so offsets 6 and 134 both
// land in slot 3 and the later lookup overwrites the earlier.
uint32_t imagePoolHash(JSImage* image, uint32_t offset, bool* simple) {
  JSPoolHash& slot = image->poolHashes[(offset >> 1) & (kPoolHashSlots - 1)];
  if (slot.offset != offset + 1) {
    const WChar* text = imagePoolText(image, offset);
    slot.offset = offset + 1;
    slot.hash = nameHash(text);
    slot.simple = text[0] != 0;   // the empty name goes the path walk's way: nothing
    for (const WChar* c = text; *c; c++)
      if (*c == u'.' || *c == u'[') slot.simple = false;
  }
  *simple = slot.simple;
  return slot.hash;
}
