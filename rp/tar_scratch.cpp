#include "rp/tar_scratch.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rp/buffered_file.h"
#include "rp/rp_constants.h"
#include "rp/tar_header.h"

namespace rp {

namespace {

uint32_t randomName() {
  uint32_t v = 0;
  if (getrandom(&v, sizeof v, GRND_NONBLOCK) != ssize_t(sizeof v)) {
    v = uint32_t(time(nullptr)) * 2654435761u ^ uint32_t(getpid()) ^ uint32_t(clock());
  }
  return v & kScratchNameMask;
}

// Copies exactly size bytes of in into the archive, the last block padded with zeros.
// A file that ends early (it shrank while being read) fails the copy.
bool copyContents(TarScratch& tar, BufferedFile& in, uint64_t size) {
  unsigned char block[kBlockSize];
  for (uint64_t left = size; left > 0;) {
    size_t want = left < kBlockSize ? size_t(left) : kBlockSize;
    if (bufferedRead(in, block, want) != ssize_t(want)) return false;
    std::memset(block + want, 0, kBlockSize - want);
    if (!bufferedWrite(tar.file, block, kBlockSize)) return false;
    tar.length += kBlockSize;
    left -= want;
  }
  return true;
}

bool writeEntry(TarScratch& tar, const char* path, const char* name, time_t now) {
  BufferedFile in;
  in.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (in.fd < 0) return false;
  struct stat st;
  unsigned char header[kBlockSize];
  // Only regular files: a pipe or device has no size to put in the header and may block.
  bool ok = fstat(in.fd, &st) == 0 && S_ISREG(st.st_mode) &&
            buildTarHeader(header, name, uint64_t(st.st_size), now) &&
            bufferedWrite(tar.file, header, kBlockSize);
  if (ok) {
    tar.length += kBlockSize;
    ok = copyContents(tar, in, uint64_t(st.st_size));
  }
  ::close(in.fd);
  return ok;
}

}  // namespace

bool openTarScratch(TarScratch& tar, const std::string& dir) {
  const char* sep = (!dir.empty() && dir.back() == '/') ? "" : "/";
  for (int i = 0; i < kScratchNameTries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "RP%06X.TMP", unsigned(randomName()));
    std::string path = dir + sep + name;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      tar.file.fd = fd;
      bufferedReset(tar.file);
      tar.path = path;
      tar.length = 0;
      return true;
    }
    if (errno != EEXIST && errno != EINTR) return false;  // another name will not help
  }
  return false;
}

bool addTarEntry(TarScratch& tar, const char* path, const char* name, time_t now) {
  if (tar.file.fd < 0 || !*path) return false;
  // With nothing queued, everything before the entry is on disk and a failure can be
  // undone by cutting the file back to where the entry began.
  bool ok = bufferedFlush(tar.file);
  uint64_t start = tar.length;
  if (ok && writeEntry(tar, path, name, now)) return true;
  bufferedReset(tar.file);
  bool cut = ok && ftruncate(tar.file.fd, off_t(start)) == 0 &&
             lseek(tar.file.fd, off_t(start), SEEK_SET) == off_t(start);
  tar.length = start;
  if (!cut) {  // the archive can no longer be trusted: fail everything that follows
    ::close(tar.file.fd);
    tar.file.fd = -1;
  }
  return false;
}

bool finishTar(TarScratch& tar) {
  unsigned char zeros[kBlockSize] = {};
  if (tar.file.fd < 0 || !bufferedWrite(tar.file, zeros, kBlockSize)) return false;
  tar.length += kBlockSize;
  return bufferedFlush(tar.file);
}

bool rewindTar(TarScratch& tar) {
  if (tar.file.fd < 0 || !bufferedFlush(tar.file)) return false;
  bufferedReset(tar.file);
  return lseek(tar.file.fd, 0, SEEK_SET) == 0;
}

void removeTarScratch(TarScratch& tar) {
  if (tar.file.fd >= 0) ::close(tar.file.fd);
  tar.file.fd = -1;
  bufferedReset(tar.file);
  if (!tar.path.empty()) ::unlink(tar.path.c_str());
  tar.path.clear();
}

}  // namespace rp
