// The settings web server: a small HTTP/1.0 server that serves the setup pages from
// html/ and runs their form actions. It listens on all addresses but answers only
// requests from 127.0.0.1 whose Host header names the loopback address and its port.
#pragma once

constexpr int kSettingsFirstPort = 7001;
constexpr int kSettingsLastPort = 65535;

namespace SettingsServer {
// Listens on the first free port from firstPort to kSettingsLastPort and starts the
// accept thread. False when no port could be bound (or a server already runs).
bool start(int firstPort = kSettingsFirstPort);
// Closes the listening socket, then waits for requests in progress to finish.
// Harmless when the server was never started.
void stop();
// The port in use, 0 when stopped.
int port();
// Seconds a request may take for its line and headers (and its body beyond its
// length's share); 1 .. kMaxTimeLimitSetting, otherwise the default of 10. Applies to
// requests accepted from then on.
void setRequestDeadline(int seconds);
}
