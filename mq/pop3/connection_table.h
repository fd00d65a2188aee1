// ConnectionTable: the registered POP3 sessions (at most kMaxPop3Connections).
// It has a small mutex of its own rather than the GlobalLock, so disconnectAll can be
// called by a thread that holds the GlobalLock while sessions deregister themselves.
#pragma once

namespace ConnectionTable {
bool add(int socket);          // false when the table is full
void remove(int socket);
// Shuts down every registered socket (each session notices, ends, removes itself)
// and waits up to 15 s until those sessions are gone; clients admitted meanwhile do
// not prolong the wait.
void disconnectAll();
int count();                   // read without a lock by the tray
void reset();                  // tests: empty table
}
