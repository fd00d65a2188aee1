// rp: packs the files named on the command line into one .tar.gz archive.
// The tar archive is built in a scratch file first, then deflated into the destination.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.h"
#include "platform/parent_watch.h"
#include "platform/signals.h"
#include "rp/gzip_pack.h"
#include "rp/rp_constants.h"
#include "rp/tar_header.h"
#include "rp/tar_scratch.h"

namespace {

using namespace rp;

struct Destination {
  std::string path;  // empty: none given
  int fd = -1;
  bool opened = false;  // this run created or truncated it
  struct stat st {};
};

int fail(const char* message, TarScratch& tar) {
  std::fputs(message, stdout);
  std::fflush(stdout);
  removeTarScratch(tar);
  return 1;
}

bool hasPrefix(const char* arg, const char* prefix) {
  return std::strncmp(arg, prefix, std::strlen(prefix)) == 0;
}

// Deletes the destination only when the name still leads to the regular file this run
// opened: a failed run must not remove a device, or a file that was never ours.
void removeDestination(Destination& dest) {
  if (dest.fd >= 0) ::close(dest.fd);
  dest.fd = -1;
  if (!dest.opened) return;
  struct stat now;
  bool ours = S_ISREG(dest.st.st_mode) && lstat(dest.path.c_str(), &now) == 0 &&
              now.st_dev == dest.st.st_dev && now.st_ino == dest.st.st_ino;
  if (ours) ::unlink(dest.path.c_str());
}

// Reports can hold mail text and pages of the user's account: the archive is the
// user's alone, also when it replaces an older one.
bool openDestination(Destination& dest) {
  dest.fd = ::open(dest.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0600);
  if (dest.fd < 0) return false;
  dest.opened = fstat(dest.fd, &dest.st) == 0;
  if (dest.opened && S_ISREG(dest.st.st_mode)) fchmod(dest.fd, 0600);
  return dest.opened;
}

// Walks the arguments in order; returns whether the last file added made it in.
bool addArguments(int argc, char** argv, TarScratch& tar, Destination& dest) {
  std::string pendingName;
  bool lastAddOk = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (hasPrefix(arg, kOutOption)) {
      dest.path = arg + std::strlen(kOutOption);
    } else if (hasPrefix(arg, kNameOption)) {
      pendingName = arg + std::strlen(kNameOption);
    } else {
      const char* name = pendingName.empty() ? entryBaseName(arg) : pendingName.c_str();
      lastAddOk = addTarEntry(tar, arg, name, time(nullptr));
      pendingName.clear();
    }
  }
  return lastAddOk;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") != 0) continue;
    std::fputs(kUsage, stdout);
    return 0;
  }
  platform::endWithParent();
  platform::installConsoleHandlers(false);
  std::printf(kBannerFormat, kVersion[0], kVersion[1], kVersion[2], kVersion[3]);

  TarScratch tar;
  std::string dir = platform::tempDirectory();
  if (dir.empty()) return fail(kMsgTmpNotSet, tar);
  if (dir.size() > kMaxTmpLength) return fail(kMsgTmpInvalid, tar);
  // Without a scratch file every add fails, which ends in the I/O error below.
  openTarScratch(tar, dir);

  Destination dest;
  bool lastAddOk = addArguments(argc, argv, tar, dest);
  if (dest.path.empty()) return fail(kMsgNoDestination, tar);
  if (tar.length == 0 || !lastAddOk || !finishTar(tar)) return fail(kMsgIoError, tar);

  if (!rewindTar(tar) || !openDestination(dest)) {
    removeDestination(dest);
    return fail(kMsgCannotCreate, tar);
  }
  bool ok = packGzip(tar.file.fd, dest.fd);
  ok = (::close(dest.fd) == 0) && ok;  // a late write error shows up at close
  dest.fd = -1;
  removeTarScratch(tar);
  if (!ok) {
    removeDestination(dest);
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
