// The places where modules built after the shell join start-up and shutdown. Each call
// is compiled in when its module's library is part of the build.
#pragma once

// Start-up step after the access rules are loaded: the HTML engine's tag tables.
void startModules();
// Shutdown step after the settings are saved: the cached file registry is cleared
// (every registered scratch file is deleted).
void stopModules();
// Start-up step before the servers start: the chosen proxy is handed to page fetching.
void applyProxy();
