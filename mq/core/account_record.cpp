/*
 * Assembles and splits the record's 32-bit words byte by byte, lowest byte first, so the layout
 * does not depend on the host's byte order; word 2 occupies bytes 8 to 11.
 */
#include "mq/core/account_record.h"

#include <cstdlib>

uint32_t AccountRecord::word(AccountWord w) const {
  if (!bytes) return 0;
  const unsigned char* p = bytes + 4 * w;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void AccountRecord::setWord(AccountWord w, uint32_t value) {
  if (!bytes) return;
  unsigned char* p = bytes + 4 * w;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

void AccountRecord::release() {
  std::free(bytes);
  bytes = nullptr;
}
