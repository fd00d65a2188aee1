/*
 * Manages a private folder of numbered temporary files, and the file helpers used with them.
 * ScratchDir::open must succeed first: it sets the shared gDir, from which file names are built,
 * and until then the calls that take or hand out ids fail. A locked PID file marks each running
 * process, and the last one to leave clears the folder. ScratchFile wraps one such file with its
 * open handle and id.
 */
#include "common/scratch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "common/global_lock.h"
#include "common/random.h"
#include "platform/files.h"

namespace {

struct DirState {
  std::string folderName;
  std::string path;  // with final '/', empty when there is no folder
  std::string lockPath;
  // Stays open as long as the folder is in use: the lock on it is what tells other processes that
  // this one is alive.
  int pidFd = -1;
  std::string pidPath;
};
DirState gDir;

// Processes of one program start and end all the time (a fetch tool per page). The
// steps that create or remove the folder and its PID files run under a lock file
// beside the folder, so one process's clean-up never removes the folder, or files,
// of another that is just starting. Without the lock (another user's file) the
// steps still run.
int lockFolderSteps() {
  if (gDir.lockPath.empty()) return -1;
  // O_NOFOLLOW refuses a symbolic link put in the lock file's place, and O_CLOEXEC keeps a started
  // program from inheriting the descriptor and with it the lock.
  int fd = ::open(gDir.lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!platform::lockFile(fd, true)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void unlockFolderSteps(int fd) {
  // Closing the descriptor releases the lock; the lock file itself stays for the next process.
  if (fd >= 0) ::close(fd);
}

bool pathUsable() { return !gDir.path.empty() && gDir.path.size() < kMaxScratchFolderPath; }

std::string nameFor(FileID id) {
  char buf[32];
  // The name is the first two characters of the folder name and six hex digits: id 0x2A1F in a
  // folder named "mqtmp" gives "mq002A1F.TMP".
  std::snprintf(buf, sizeof buf, "%c%c%06X.TMP", gDir.folderName[0], gDir.folderName[1],
                unsigned(id & kMaxFileID));
  return gDir.path + buf;
}

// Deletes every PID file that no live process holds locked; stops at the first one
// that is held. Then, only when all were gone, deletes every scratch file.
void removeStaleFiles() {
  if (gDir.path.empty()) return;
  for (const std::string& name : platform::listMatching(gDir.path, "*.PID")) {
    std::string full = gDir.path + name;
    int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // vanished meanwhile
    bool free = platform::lockFile(fd, false);
    if (free) ::unlink(full.c_str());
    ::close(fd);
    // A live process may own any of the TMP files, since their names do not tell whose they are,
    // so none is touched.
    if (!free) return;
  }
  for (const std::string& name : platform::listMatching(gDir.path, "*.TMP"))
    ::unlink((gDir.path + name).c_str());
}

// The PID file is created and locked under a name no clean-up looks at, then renamed
// into place, so another process never sees it unlocked.
bool createPidFile() {
  char buf[48];
  // Process 4660 gets "__001234.PID".
  std::snprintf(buf, sizeof buf, "__%06X", unsigned(getpid()) & 0xFFFFFF);
  std::string base = gDir.path + buf;
  std::string temp = base + ".PIDNEW";
  ::unlink(temp.c_str());
  int fd = platform::createExclusive(temp);
  if (fd < 0) return false;
  // The lock belongs to the open file and not to its name, so it survives the rename.
  if (!platform::lockFile(fd, true) || ::rename(temp.c_str(), (base + ".PID").c_str()) != 0) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  gDir.pidFd = fd;
  gDir.pidPath = base + ".PID";
  return true;
}

FILE* createWithFreshName(FileID* id) {
  for (int attempt = 0; attempt < kScratchCreateTries; ++attempt) {
    FileID candidate;
    // Ids below kFirstFileID are drawn again without using up an attempt; a name that cannot be
    // created does use one.
    do { candidate = random32() & kMaxFileID; } while (candidate < kFirstFileID);
    int fd = platform::createExclusive(nameFor(candidate));
    if (fd < 0) continue;
    FILE* f = fdopen(fd, "wb");
    // The file already exists at this point, so it is removed again before the next try.
    if (!f) { ::close(fd); ::unlink(nameFor(candidate).c_str()); continue; }
    *id = candidate;
    return f;
  }
  return nullptr;
}

}  // namespace

namespace ScratchDir {

bool open(const char* folderName) {
  // The process id is mixed in so that two processes started in the same second draw different
  // names.
  seedRandom(unsigned(std::time(nullptr)) ^ unsigned(getpid()));
  gDir = DirState{};
  gDir.folderName = folderName;
  // The user's own runtime folder when there is one; in the shared temporary folder the
  // name carries the user id, so that two users never meet on one folder.
  std::string path = platform::userRuntimeDirectory();
  std::string name = folderName;
  if (path.empty()) {
    path = platform::tempDirectory();
    name += "-" + std::to_string(geteuid());
  }
  if (path.empty()) return false;
  if (path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  gDir.lockPath = path + ".lock";
  path += '/';
  // Returning before gDir.path is set leaves it empty, which pathUsable takes as having no folder.
  if (path.size() >= kMaxScratchFolderPath) return false;
  int lock = lockFolderSteps();
  if (!platform::ensurePrivateDirectory(path.substr(0, path.size() - 1))) {
    unlockFolderSteps(lock);
    return false;
  }
  gDir.path = path;
  // The clean-up stops at a held PID file, so it runs before this process adds its own.
  removeStaleFiles();
  createPidFile();
  unlockFolderSteps(lock);
  return true;
}

void close() {
  int lock = gDir.path.empty() ? -1 : lockFolderSteps();
  // The own PID lock has to go first; removeStaleFiles then finds that file free and deletes it
  // like a stale one.
  if (gDir.pidFd >= 0) {
    ::close(gDir.pidFd);
    gDir.pidFd = -1;
  }
  removeStaleFiles();
  // rmdir fails on a folder that is not empty, so one still used by another process stays.
  if (!gDir.path.empty()) ::rmdir(gDir.path.c_str());
  gDir.path.clear();
  unlockFolderSteps(lock);
}

const char* folderPath() { return gDir.path.empty() ? nullptr : gDir.path.c_str(); }

}  // namespace ScratchDir

FILE* createScratchFile(FileID* id) {
  *id = kNoFile;
  if (!pathUsable()) return nullptr;
  // Held while a name is drawn and its file created, so threads of this process take turns.
  GlobalLockGuard guard;
  return createWithFreshName(id);
}

FILE* openScratchFile(FileID id, const char* mode) {
  if (!pathUsable() || id < kFirstFileID) return nullptr;
  return std::fopen(nameFor(id).c_str(), mode);
}

bool deleteScratchFile(FileID id) {
  if (!pathUsable() || id < kFirstFileID) return false;
  // A file that is already gone counts as deleted, so a repeated call succeeds.
  return ::unlink(nameFor(id).c_str()) == 0 || errno == ENOENT;
}

bool renameScratchFile(FileID from, FileID to) {
  if (!pathUsable() || from < kFirstFileID || to < kFirstFileID) return false;
  // An existing file under the target id is replaced.
  return ::rename(nameFor(from).c_str(), nameFor(to).c_str()) == 0;
}

char* readScratchFile(FileID id, size_t* length) {
  if (!pathUsable() || id < kFirstFileID) return nullptr;
  return readWholeFile(nameFor(id).c_str(), length);
}

char* scratchFileName(FileID id) {
  if (!pathUsable()) return nullptr;
  return narrowDup(nameFor(id).c_str());
}

size_t scratchFileSize(FileID id) {
  if (!pathUsable() || id < kFirstFileID) return 0;
  return fileSize(nameFor(id).c_str());
}

char* readWholeFile(const char* path, size_t* length) {
  if (length) *length = 0;
  FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  size_t n = openFileSize(f);
  // The extra kReadPadding bytes are zero, so text can be read as terminated. An empty file gives
  // null like a missing one; the caller frees the buffer with std::free.
  char* buf = n ? static_cast<char*>(std::calloc(n + kReadPadding, 1)) : nullptr;
  if (buf && std::fread(buf, 1, n, f) != n) {
    std::free(buf);
    buf = nullptr;
  }
  std::fclose(f);
  if (buf && length) *length = n;
  return buf;
}

size_t fileSize(const char* path) {
  struct stat st;
  // 0 stands for a missing file and for anything but a regular file, as well as for an empty one.
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return size_t(st.st_size);
}

size_t openFileSize(FILE* f) {
  struct stat st;
  // Bytes still in the stream's buffer are not in the file yet, and fstat would miss them.
  std::fflush(f);
  if (fstat(fileno(f), &st) != 0) return 0;
  return size_t(st.st_size);
}

size_t copyBytes(FILE* target, FILE* source, size_t n) {
  char block[512];
  size_t copied = 0;
  while (copied < n) {
    size_t want = n - copied < sizeof block ? n - copied : sizeof block;
    size_t got = std::fread(block, 1, want, source);
    if (got == 0) break;
    // A failed write gives 0 even when earlier blocks went through; a source that ends early gives
    // the smaller count copied.
    if (std::fwrite(block, 1, got, target) != got) return 0;
    copied += got;
  }
  return copied;
}

bool writeBytes(FILE* f, const void* data, size_t n) {
  return n == 0 || std::fwrite(data, 1, n, f) == n;
}

bool writeNarrow(FILE* f, const char* text) { return writeBytes(f, text, std::strlen(text)); }

bool writeWideUnits(FILE* f, const WChar* units, size_t n) {
  unsigned char buf[512];
  size_t done = 0;
  while (done < n) {
    size_t chunk = n - done < sizeof buf / 2 ? n - done : sizeof buf / 2;
    for (size_t i = 0; i < chunk; ++i) {
      // Units go out low byte first on any machine, 256 to a block: U+5C71 becomes 71 5C.
      buf[2 * i] = units[done + i] & 0xFF;
      buf[2 * i + 1] = units[done + i] >> 8;
    }
    if (!writeBytes(f, buf, 2 * chunk)) return false;
    done += chunk;
  }
  return true;
}

bool writeByte(FILE* f, unsigned char b) { return std::fputc(b, f) != EOF; }

bool writeUnit(FILE* f, WChar u) { return writeWideUnits(f, &u, 1); }

bool ScratchFile::create() {
  file = createScratchFile(&id);
  return file != nullptr;
}

void ScratchFile::close() {
  if (file) std::fclose(file);
  // The id is kept, so the file on disk can still be opened by id or deleted.
  file = nullptr;
}

void ScratchFile::closeAndDelete() {
  close();
  if (id) deleteScratchFile(id);
  // With the id cleared, a second call has nothing left to delete.
  id = kNoFile;
}

bool ScratchFile::write(const void* bytes, size_t length) {
  return file && writeBytes(file, bytes, length);
}

bool ScratchFile::writeText(const char* narrow) { return file && writeNarrow(file, narrow); }

bool ScratchFile::writeWide(const WChar* units, size_t count) {
  return file && writeWideUnits(file, units, count);
}

bool ScratchFile::writeWideAsNarrow(const WChar* units, size_t count) {
  if (!file) return false;
  char buf[512];
  size_t done = 0;
  while (done < count) {
    size_t chunk = count - done < sizeof buf ? count - done : sizeof buf;
    for (size_t i = 0; i < chunk; ++i) buf[i] = units[done + i] < 0x80 ? char(units[done + i]) : '?';
    if (!writeBytes(file, buf, chunk)) return false;
    done += chunk;
  }
  return true;
}

bool ScratchFile::seek(long offset) { return file && std::fseek(file, offset, SEEK_SET) == 0; }
bool ScratchFile::seekEnd() { return file && std::fseek(file, 0, SEEK_END) == 0; }
long ScratchFile::tell() { return file ? std::ftell(file) : -1; }

char* ScratchFile::readBack(size_t* length) {
  if (length) *length = 0;
  if (!file) return nullptr;
  // Closing flushes pending writes, so the read below sees the whole file.
  std::fclose(file);
  file = nullptr;
  std::string name = nameFor(id);
  char* data = nullptr;
  size_t n = 0;
  if (FILE* r = std::fopen(name.c_str(), "rb")) {
    n = openFileSize(r);
    if (n) {
      // Two zero bytes end the data both as narrow and as 16-bit text. The caller frees it.
      data = static_cast<char*>(std::calloc(n + 2, 1));
      if (data && std::fread(data, 1, n, r) != n) { std::free(data); data = nullptr; }
    }
    std::fclose(r);
  }
  // Append mode keeps the content, and later writes go to the end even after a seek.
  file = std::fopen(name.c_str(), "ab");
  if (!file) {
    // Without a handle the scratch file is given up, but data already read is still returned.
    deleteScratchFile(id);
    id = kNoFile;
  }
  if (data && length) *length = n;
  return data;
}
