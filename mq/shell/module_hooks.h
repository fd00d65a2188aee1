// Where the modules join start-up and shutdown.
#pragma once

// Start-up step after the access rules are loaded: POP3 logins are served by the
// web-mail agent (installs the mailbox factory).
void startModules();
// Shutdown step after the settings are saved: the cached file registry is cleared
// (every registered scratch file is deleted).
void stopModules();
// Start-up step before the servers start: the chosen proxy is handed to page fetching.
void applyProxy();
