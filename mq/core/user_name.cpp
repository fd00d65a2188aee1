/*
 * Walks a user name once and stops at the first forbidden byte or at the 128th byte.
 */
#include "mq/core/user_name.h"

bool validUserName(const char* name) {
  if (!name || !*name) return false;
  size_t length = 0;
  for (const char* p = name; *p; ++p, ++length) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (length >= kMaxUserNameBytes || c <= 0x20 || c >= 0x7F || c == '/' || c == '\\')
      return false;
  }
  return true;
}
