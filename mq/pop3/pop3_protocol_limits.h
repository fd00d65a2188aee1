// Fixed sizes of the POP3 conversation.
#pragma once
#include <cstddef>

#include "mq/core/user_name.h"

constexpr size_t kMaxPop3UserChars = kMaxUserNameBytes;  // longer (or empty) names are refused
constexpr size_t kMaxPop3PasswordChars = 63;   // longer (or empty) passwords are refused
constexpr size_t kAliasKeyChars = 32;          // an alias is looked up by this prefix
constexpr size_t kMaxAliasValueChars = 127;    // a longer alias target is refused
constexpr size_t kPop3ReadBlock = 4096;        // a mail file is read in blocks this size
constexpr size_t kPop3SendBlock = 64 * 1024;   // and goes out in writes of up to this size
constexpr size_t kPop3ReplySize = 256;         // one formatted reply line
