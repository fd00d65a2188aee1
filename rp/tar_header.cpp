/*
 * Turns a name, a size and a time into one ustar header block. buildTarHeader refuses bad input
 * before it touches the block, zeroes it, then lays text and octal fields at fixed offsets; the
 * checksum goes in last because it covers the others. The block is the only state, and it belongs
 * to the caller.
 */
#include "rp/tar_header.h"

#include <cstring>

namespace rp {

namespace {

// Writes value as exactly `digits` octal digits followed by a blank (no NUL).
void putOctal(unsigned char* field, uint64_t value, size_t digits) {
  // Fills from the last digit back, so unused places in front become '0': 8 in three digits gives
  // "010 ". Higher bits are dropped, which is why size and mtime are bounded before the call.
  for (size_t i = digits; i-- > 0;) {
    field[i] = static_cast<unsigned char>('0' + (value & 7));
    value >>= 3;
  }
  field[digits] = ' ';
}

void putText(unsigned char* field, const char* text) {
  // Copies no NUL: the terminator comes from the zeroed block.
  std::memcpy(field, text, std::strlen(text));
}

}  // namespace

const char* entryBaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

bool validEntryName(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || n >= kNameLength || name[0] == '/') return false;
  for (const char* p = name; *p;) {
    const char* end = std::strchr(p, '/');
    size_t len = end ? size_t(end - p) : std::strlen(p);
    // Compares whole components: "a/../b" is refused, "a..b" passes.
    if (len == 2 && p[0] == '.' && p[1] == '.') return false;
    if (!end) break;
    p = end + 1;
  }
  return true;
}

unsigned tarHeaderChecksum(const unsigned char (&block)[kBlockSize]) {
  unsigned sum = 0;
  for (size_t i = 0; i < kBlockSize; ++i) {
    bool inField = i >= kChecksumOffset && i < kChecksumOffset + kChecksumLength;
    sum += inField ? unsigned(' ') : block[i];
  }
  return sum;
}

bool buildTarHeader(unsigned char (&block)[kBlockSize], const char* name, uint64_t size,
                    time_t mtime) {
  if (!validEntryName(name) || size > kMaxEntrySize) return false;
  std::memset(block, 0, kBlockSize);
  putText(block + kNameOffset, name);
  putText(block + kModeOffset, "100666 ");
  putText(block + kUidOffset, "000000 ");
  putText(block + kGidOffset, "000000 ");
  putOctal(block + kSizeOffset, size, kNumberDigits);
  uint64_t seconds = mtime < 0 ? 0 : uint64_t(mtime);
  if (seconds > kMaxOctal11) seconds = kMaxOctal11;
  putOctal(block + kMtimeOffset, seconds, kNumberDigits);
  block[kTypeOffset] = '0';
  putText(block + kMagicOffset, "ustar");  // the NUL after it is already there
  putText(block + kVersionOffset, "00");
  putText(block + kUserNameOffset, "root");
  putOctal(block + kChecksumOffset, tarHeaderChecksum(block), kChecksumDigits);
  block[kChecksumOffset + kChecksumDigits + 1] = 0;
  return true;
}

}  // namespace rp
