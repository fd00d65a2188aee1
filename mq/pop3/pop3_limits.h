// Fixed sizes and times of the POP3 listener and its connections.
#pragma once
#include <cstddef>

constexpr size_t kLineBufferSize = 4096;       // a received line or block, with its NUL
constexpr size_t kMaxLineBytes = kLineBufferSize - 1;
// A line longer than this without its LF ends the read at once, so that a client
// cannot keep a thread reading a line that will be refused anyway.
constexpr size_t kMaxDiscardBytes = 64 * 1024;
constexpr int kDefaultReceiveTimeout = 1800;   // seconds one receive may wait
constexpr int kMaxTcpPort = 65535;
constexpr int kListenBacklog = 5;
constexpr int kAcceptRetryMs = 100;            // pause after a passing shortage (descriptors)
constexpr int kMaxPop3Connections = 10;
// Threads of connections not yet admitted are not in the table; this bounds them all.
constexpr int kMaxConnectionThreads = 64;
constexpr int kMaxReceiveTimeout = 24 * 3600;  // seconds; larger settings fall back
constexpr int kDisconnectWaitStepMs = 50;
constexpr int kDisconnectWaitSteps = 300;      // 15 s in all
constexpr int kStopWaitStepMs = 100;
constexpr int kStopWaitSteps = 300;            // session threads get 30 s to end at stop
constexpr size_t kMaxFilterFileBytes = 1024 * 1024;
// TLS for mail clients.
constexpr size_t kMaxTlsRecord = 16 * 1024;         // bytes handed to one SSL_read/SSL_write
constexpr int kTlsHandshakeSeconds = 30;            // a handshake may take at most this long
constexpr long kCertBackdateSeconds = 3600;         // a made certificate is valid from an hour ago
constexpr long kCertLifetimeSeconds = 10L * 365 * 24 * 3600;   // ... for ten years
// How often, at most, a busy session looks whether its client has gone.
constexpr int kClientLookMs = 100;
