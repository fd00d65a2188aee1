// The bytecode image file (little-endian 32-bit words):
//   0 magic "JeTs" | 4 unread | 8 code size | 12 pool size | 16 name table size
//   20 function table size | 24..55 unread | 56 code, pool, names, functions
// The pool holds UTF-16LE strings ending in a 16-bit zero, addressed by byte offset.
// Name entry n (1-based): pool offset of the text (0xFFFFFFFF: none), nameHash.
// Function entry: name index (0: anonymous), code offset of the first instruction.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/wstring.h"

constexpr char kImageMagic[4] = {'J', 'e', 'T', 's'};
constexpr size_t kImageHeaderSize = 56;
constexpr size_t kImageCodeSizeAt = 8;
constexpr size_t kImagePoolSizeAt = 12;
constexpr size_t kImageNamesSizeAt = 16;
constexpr size_t kImageFunctionsSizeAt = 20;
constexpr size_t kImageEntrySize = 8;          // name and function entries
constexpr uint32_t kNoNameText = 0xFFFFFFFFu;
constexpr size_t kMaxImageSize = 64u << 20;    // larger files are not loaded

// What a name entry is, worked out once at load time.
enum JSNameForm : uint8_t {
  JSN_NONE = 0,       // no text
  JSN_SIMPLE,         // an identifier: looked up by textHash
  JSN_PATH,           // a member path (dots or brackets)
  JSN_REGISTER,       // "$r" + n
};

struct JSNameInfo {
  uint8_t form;
  int32_t registerIndex;   // JSN_REGISTER: 0x80000000 + n
  uint32_t textHash;       // nameHash of the text (JSN_SIMPLE)
};

// A pool string's name hash, remembered by offset (callee names of CALL).
struct JSPoolHash {
  uint32_t offset;   // + 1; 0 = empty
  uint32_t hash;
  bool simple;       // no '.' or '[': a single name, not a path
};
constexpr uint32_t kPoolHashSlots = 64;   // a power of two

struct JSImage {
  JSImage* next;
  JSImage* previous;
  char* path;
  unsigned char* file;
  const unsigned char* code;
  const unsigned char* pool;
  const unsigned char* names;       // null when the table is empty
  const unsigned char* functions;
  uint32_t codeSize;
  uint32_t poolSize;
  uint32_t nameCount;
  uint32_t functionCount;
  uint32_t serial;                  // unique per load: function values name their image by it
  const JSNameInfo* nameInfo;       // nameCount entries, index 0 for name 1
  JSPoolHash poolHashes[kPoolHashSlots];   // a cache, filled as CALLs run
};

inline uint32_t readWord(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// New image from a file, or null (unreadable, bad magic, sections past the end).
JSImage* loadImage(const char* path);
// The same from bytes already in memory (copied).
JSImage* loadImageBytes(const void* bytes, size_t length, const char* path);
void freeImage(JSImage* image);

// Name table access; index is 1-based. Text is null when the entry has none or
// its offset lies outside the pool.
inline bool imageNameValid(const JSImage* image, uint32_t index) {
  return image && image->names && index >= 1 && index <= image->nameCount;
}
uint32_t imageNameHash(const JSImage* image, uint32_t index);
const WChar* imageNameText(const JSImage* image, uint32_t index);
// Null when invalid; inline, as every operand of every instruction is looked up here.
inline const JSNameInfo* imageNameInfo(const JSImage* image, uint32_t index) {
  return imageNameValid(image, index) ? &image->nameInfo[index - 1] : nullptr;
}
// A pool string, or null when the offset is outside the pool or unterminated.
const WChar* imagePoolText(const JSImage* image, uint32_t offset);
// nameHash of the pool string at offset (which must be valid), and whether it is a
// single name rather than a member path.
uint32_t imagePoolHash(JSImage* image, uint32_t offset, bool* simple);
