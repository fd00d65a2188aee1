// The program's private scratch folder and its numbered scratch files.
//
// Each program has one folder per user ("MQTMP" for mq, "PGF" for pgf): inside the
// user's private XDG_RUNTIME_DIR when there is one, else in the temporary directory with
// the user id appended ("MQTMP-1000"), marked in use by a PID file that the process holds locked for its whole life.
// Scratch files are named "<folder>/<2-letter prefix><6 hex digits>.TMP" by FileID
// (11..0xFFFFFF; 0 means no file). Stale files are removed at open and close only when
// no other process of the same program holds a PID file in the folder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include "common/wstring.h"

using FileID = uint32_t;

constexpr FileID kNoFile = 0;
constexpr FileID kFirstFileID = 11;
constexpr FileID kMaxFileID = 0xFFFFFF;
constexpr size_t kMaxScratchFolderPath = 244;   // longer paths cannot name a file in 255
constexpr int kScratchCreateTries = 1000;       // fresh names tried before giving up
constexpr size_t kReadPadding = 10;             // zero bytes after readWholeFile content

namespace ScratchDir {
// Seeds the generator, finds the temporary directory, creates (or checks) the folder,
// removes stale files and creates the PID file. False when there is no usable folder;
// every scratch operation then fails.
bool open(const char* folderName);
// Closes the PID file, removes stale files (now including our own) and the folder.
void close();
// The folder path with its final "/", or null when there is none.
const char* folderPath();
}

// Opens the scratch folder for the life of a scope (a program's main).
struct ScratchScope {
  explicit ScratchScope(const char* folderName) { ok = ScratchDir::open(folderName); }
  ~ScratchScope() { ScratchDir::close(); }
  bool ok;
};

// Scratch files by number. All return false, null or 0 on failure.
FILE* createScratchFile(FileID* id);                    // opened for writing ("wb")
FILE* openScratchFile(FileID id, const char* mode);
bool deleteScratchFile(FileID id);                      // true if it did not exist
bool renameScratchFile(FileID from, FileID to);
char* readScratchFile(FileID id, size_t* length);       // malloc'd, 10 zero bytes after
char* scratchFileName(FileID id);                       // malloc'd full name
size_t scratchFileSize(FileID id);

// By path.
char* readWholeFile(const char* path, size_t* length);  // as readScratchFile
size_t fileSize(const char* path);                      // 0 when it cannot be opened
size_t openFileSize(FILE* f);                           // position unchanged
size_t copyBytes(FILE* target, FILE* source, size_t n); // 512-byte blocks; 0 on short write

// Small writers: true when the write succeeded.
bool writeBytes(FILE* f, const void* data, size_t n);
bool writeNarrow(FILE* f, const char* text);
bool writeWideUnits(FILE* f, const WChar* units, size_t n);  // two LE bytes per unit
bool writeByte(FILE* f, unsigned char b);
bool writeUnit(FILE* f, WChar u);

// A small value that owns one open scratch file.
struct ScratchFile {
  FILE* file = nullptr;
  FileID id = kNoFile;

  bool create();
  void close();                      // closes, keeps the file
  void closeAndDelete();
  bool write(const void* bytes, size_t length);
  bool writeText(const char* narrow);
  bool writeWide(const WChar* units, size_t count);
  bool writeWideAsNarrow(const WChar* units, size_t count);
  bool seek(long offset);
  bool seekEnd();
  long tell();
  // Closes, reads everything back (two zero bytes after the content) and reopens for
  // appending. Null for an empty file; if reopening fails the file is deleted, id = 0.
  char* readBack(size_t* length);
};
