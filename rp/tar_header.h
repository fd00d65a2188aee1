// The ustar header block of one archive entry, and the rules for entry names.
#pragma once
#include <cstdint>
#include <ctime>

#include "rp/rp_constants.h"

namespace rp {

// The text after the last '/' or '\\' of path (the whole path when it has neither).
const char* entryBaseName(const char* path);
// A name the archive can carry: not empty, shorter than the name field, not absolute
// and without a ".." component (an extracting reader must not leave its folder).
bool validEntryName(const char* name);
// Fills block with the header of a regular file: fixed mode, owner "root", the size
// and mtime as octal numbers, and the checksum. False when the name is not valid or
// the size does not fit the size field.
bool buildTarHeader(unsigned char (&block)[kBlockSize], const char* name, uint64_t size,
                    time_t mtime);
// Sum of the 512 header bytes with the checksum field counted as eight blanks.
unsigned tarHeaderChecksum(const unsigned char (&block)[kBlockSize]);

}  // namespace rp
