// The uncompressed tar archive, built in a scratch file of the temporary directory.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "rp/buffered_file.h"

namespace rp {

struct TarScratch {
  BufferedFile file;      // fd open for reading and writing while the archive is built
  std::string path;       // empty when no scratch file was created
  uint64_t length = 0;    // bytes of archive written so far
};

// Creates dir + "/" + "RP%06X.TMP" (the "/" only when dir does not end with one) with
// a random 24-bit number, new and private (mode 0600, never through a link). Draws
// another number while the name is taken, a bounded number of times.
bool openTarScratch(TarScratch& tar, const std::string& dir);
// Appends the header and the contents of the regular file at path under name. On
// failure the archive is cut back to where the entry began, so it stays well formed.
bool addTarEntry(TarScratch& tar, const char* path, const char* name, time_t now);
// Appends the closing zero block.
bool finishTar(TarScratch& tar);
// Writes what is buffered and positions the scratch file at its start; its descriptor
// is then ready to be read back.
bool rewindTar(TarScratch& tar);
// Closes and deletes the scratch file.
void removeTarScratch(TarScratch& tar);

}  // namespace rp
