// Console events in place of the Windows console handlers. SIGINT stands for Ctrl+C,
// SIGTERM, SIGQUIT and SIGHUP for the break event, SIGUSR1 for the tray's
// "Disconnect all" command. Handlers only set flags.
#pragma once
#include <csignal>

namespace platform {

extern volatile std::sig_atomic_t gBreakRequested;    // SIGTERM, SIGQUIT, SIGHUP
extern volatile std::sig_atomic_t gInterruptRequested; // SIGINT (when not ignored)
extern volatile std::sig_atomic_t gDisconnectRequested; // SIGUSR1

// Installs the flag-setting handlers. ignoreInterrupt: SIGINT is ignored (mq);
// otherwise it sets gInterruptRequested (pgf aborts on it).
void installConsoleHandlers(bool ignoreInterrupt);

}  // namespace platform
