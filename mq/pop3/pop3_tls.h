// TLS for mail clients (STLS and the POP3-over-TLS port), over OpenSSL: one server
// context for the process, and a channel transport per secured connection. The
// certificate and key come from PEM files; without configured ones a self-signed
// pair is made once in the installation folder (the key readable by its owner only).
#pragma once
#include <string>
#include "mq/pop3/socket_channel.h"

namespace Pop3Tls {

// Sets up the server context from certPath and keyPath, or, when both are empty, from
// the installation folder's own pair, made now when it does not exist. False with a
// message for the console when it cannot be done: TLS is then not offered.
bool configure(const std::string& certPath, const std::string& keyPath, std::string* message);
bool available();
// SHA-256 of the certificate as upper-case hex pairs joined by ':'; empty without TLS.
std::string fingerprint();
// The server side of a handshake on the channel's socket, within the channel's
// time-out. On success the channel reads and writes through TLS; false otherwise
// (the connection is then to be closed).
bool startServer(SocketChannel& channel);
// Drops the context (at exit and between tests).
void reset();

}  // namespace Pop3Tls
