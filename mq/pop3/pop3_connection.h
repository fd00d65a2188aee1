// One accepted POP3 connection: its channel and the peer address from accept. The
// connection thread admits it (admitPop3), runs the conversation (runPop3Session) and
// frees it; the conversation makes the mailbox agent that serves it.
#pragma once
#include <netinet/in.h>
#include <arpa/inet.h>
#include "mq/pop3/socket_channel.h"

struct Pop3Connection {
  SocketChannel channel;
  sockaddr_in peer = {};
  bool implicitTls = false;   // accepted on the POP3-over-TLS port: handshake first
};

// 127.0.0.1 always; another address only with USE_WAN on and the access filter
// accepting its dotted form or its forward-confirmed reverse name. A connection of the
// TLS port then makes its handshake (a failed one is refused). An admitted client
// is registered in the ConnectionTable; when the table is full it is told
// "-ERR connection too much". True only when registered; a refused client has been
// sent nothing.
bool admitPop3(Pop3Connection& connection);

// The POP3 conversation on an admitted, registered connection; returns when it is
// over (the caller deregisters and closes). Memory running out in it (std::bad_alloc)
// ends this session only: the agent notes it, lets go of the account, and the client
// is told "-ERR" before the connection closes. See pop3_session.cpp.
void runPop3Session(Pop3Connection& connection);

// Whether the peer is this host's 127.0.0.1 (the one address admitted without USE_WAN).
inline bool isLoopbackPeer(const sockaddr_in& peer) {
  return peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}
