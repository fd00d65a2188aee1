// The POP3 server as the shell and the settings pages see it: one listener on all
// local addresses, at most kMaxPop3Connections admitted sessions, and the access
// filter that decides over clients other than 127.0.0.1. All functions are safe to
// call from any thread; start/stop/restart are serialised among themselves.
#pragma once
#include <string>

namespace Pop3Server {

// Listens on port and starts the accept thread: on every local address when remote
// clients are allowed (USE_WAN), on 127.0.0.1 only otherwise. With a TLS port set and
// TLS configured, a second listener speaks POP3 inside TLS there. False when the
// port cannot be bound (in use, or below 1024 without the right): the server is then
// absent. False too while a server already runs.
bool start(int port);
// The POP3-over-TLS port for the next start (0: none).
void setTlsPort(int port);
// The TLS listener's port while it runs, else 0.
int tlsPort();
// Restarts the listeners when USE_WAN changed since they were bound, so that the
// address they listen on follows it.
void followRemoteSetting();
// Closes the listening socket, then disconnects every session (waiting up to 15 s for
// them to end). Harmless when the server is absent.
void stop();
// stop(), then start(port): the settings page calls this when POP3_PORT changes.
bool restart(int port);
// True while a listener exists; port() is 0 when absent.
bool running();
int port();

// Waits in 100 ms steps, at most 30 s, until every connection thread has ended; true
// when they all did. The shell calls it at exit, without holding the GlobalLock.
bool waitForSessions();

// Number of admitted sessions (the tray shows it). Read without a lock.
int connectionCount();
// Closes the socket of every admitted session and waits up to 15 s for those
// sessions to end. Safe to call while holding the GlobalLock.
void disconnectAll();

// Access rules (filter.ini in the current directory).
bool reloadFilter();                         // AccessFilter::loadRules
bool replaceFilterRules(const char* text);   // rewrites filter.ini, then reloads
void setDefaultPolicy(bool accept);          // DEFAULT_POLICY: true = accept
std::string filterRulesText();               // every rule ended by CR LF, in order

// How long one receive may wait on an accepted connection, in seconds (1800 unless
// the setting POP3_TIMEOUT says otherwise). Applies to connections accepted later.
void setReceiveTimeout(int seconds);

}  // namespace Pop3Server
