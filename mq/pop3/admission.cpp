/*
 * Decides whether an accepted connection may go on to its POP3 conversation. Loopback peers skip
 * the remote checks; others need remote access switched on and the filter's consent to their
 * dotted address or confirmed host name. Then come the TLS handshake, if the port calls for it,
 * and a slot in the ConnectionTable, which is held only after a true result.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "mq/core/app.h"
#include "mq/pop3/access_filter.h"
#include "mq/pop3/connection_table.h"
#include "mq/pop3/pop3_connection.h"
#include "mq/pop3/pop3_tls.h"
#include "mq/pop3/pop3_texts.h"

namespace {

// The reverse name of the address, only when that name resolves back to the address
// (a reverse name is chosen by whoever owns the address).
bool confirmedHostName(const sockaddr_in& peer, char* name, size_t size) {
  sockaddr_in address = peer;
  address.sin_port = 0;
  // NI_NAMEREQD makes an address without a name fail here instead of coming back as digits.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, name,
                  socklen_t(size), nullptr, 0, NI_NAMEREQD) != 0) {
    return false;
  }
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return false;
  bool confirmed = false;
  for (addrinfo* a = found; a && !confirmed; a = a->ai_next) {
    const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    confirmed = a->ai_family == AF_INET && in->sin_addr.s_addr == peer.sin_addr.s_addr;
  }
  freeaddrinfo(found);
  return confirmed;
}

bool remoteAdmitted(const sockaddr_in& peer) {
  if (!App::acceptRemote()) return false;
  // s_addr is in network byte order, so its bytes in memory already stand in dotted order.
  unsigned char* b = (unsigned char*)&peer.sin_addr.s_addr;
  char dotted[16];
  std::snprintf(dotted, sizeof dotted, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  if (AccessFilter::decide(dotted)) return true;
  char name[NI_MAXHOST];
  return confirmedHostName(peer, name, sizeof name) && AccessFilter::decide(name);
}

}  // namespace

bool admitPop3(Pop3Connection& connection) {
  bool local = isLoopbackPeer(connection.peer);
  if (!local && !remoteAdmitted(connection.peer)) return false;
  // On the TLS port even the refusal below goes inside TLS.
  if (connection.implicitTls && !Pop3Tls::startServer(connection.channel)) return false;
  // Taken last, so a client still in its handshake, or failing it, holds no slot.
  if (!ConnectionTable::add(connection.channel.socket)) {
    connection.channel.sendLine(kTooManyConnections);
    return false;
  }
  return true;
}
