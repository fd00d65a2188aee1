// Temporary directory, private folders, advisory locks and directory search.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// TMP, then TEMP, then TMPDIR, then "/tmp"; empty values are skipped.
std::string tempDirectory();
// XDG_RUNTIME_DIR when it is set to an absolute path of a real directory owned by this
// user with no access for group or others; otherwise empty.
std::string userRuntimeDirectory();
// Creates dir with mode 0700, or accepts an existing one only when it is a real
// directory (not a link) owned by this user with no access for group or others.
bool ensurePrivateDirectory(const std::string& dir);
// Creates a new file with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600; returns the fd or -1.
int createExclusive(const std::string& path);
// Opens path for writing, never through a symbolic link: a new file gets mode 0600; an
// existing one is truncated (with append: appended to) and made 0600, since it may hold
// what only the user should read. Null on failure.
FILE* openPrivateFile(const std::string& path, bool append);
// Exclusive advisory lock on an open descriptor; wait = false fails at once when held.
bool lockFile(int fd, bool wait);
// Names (not paths) in dir matching the shell pattern, e.g. "*.PID".
std::vector<std::string> listMatching(const std::string& dir, const char* pattern);

}  // namespace platform
