// One accepted POP3 connection: its channel and the peer address from accept. The
// connection thread admits it (admitPop3), runs the conversation (runPop3Session) and
// frees it; the conversation makes the mailbox agent that serves it.
#pragma once
#include <netinet/in.h>
#include "mq/pop3/socket_channel.h"

struct Pop3Connection {
  SocketChannel channel;
  sockaddr_in peer = {};
};

// 127.0.0.1 always; another address only with USE_WAN on and the access filter
// accepting its dotted form or its forward-confirmed reverse name. An admitted client
// is registered in the ConnectionTable; when the table is full it is told
// "-ERR connection too much". True only when registered; a refused client has been
// sent nothing.
bool admitPop3(Pop3Connection& connection);

// The POP3 conversation on an admitted, registered connection; returns when it is
// over (the caller deregisters and closes). Memory running out in it (std::bad_alloc)
// ends this session only: the agent notes it, lets go of the account, and the client
// is told "-ERR" before the connection closes. See pop3_session.cpp.
void runPop3Session(Pop3Connection& connection);
