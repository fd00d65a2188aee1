// Single-instance guard in place of a named mutex: an exclusive non-blocking flock on a
// file in the temporary directory whose name is derived from the version text.
#pragma once

namespace platform {
// True when this process now holds the lock (for the rest of its life); false when
// another process holds it.
bool acquireInstanceLock(const char* versionText);
}
