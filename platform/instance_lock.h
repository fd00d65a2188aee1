// Single-instance guard in place of a named mutex: an exclusive non-blocking flock on a
// file in the temporary directory whose name is derived from the version text.
#pragma once

namespace platform {
// True when this process now holds the lock (for the rest of its life) and has written
// its process id into the lock file; false when another process holds it, with that
// process's id in *holder (0 when unknown or the lock file cannot be opened).
bool acquireInstanceLock(const char* versionText, int* holder = nullptr);
}
