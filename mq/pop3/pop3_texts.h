// Fixed texts of the POP3 conversation and of its log.
#pragma once

constexpr const char* kTooManyConnections = "-ERR connection too much";  // table is full
constexpr const char* kDeletionsNotRemoved = "-ERR some deleted messages not removed";
constexpr const char* kDownloadFailed = "-ERR download failed (the session log says why)";
constexpr const char* kMaskedPassword = "***";   // logged in place of a password
// The fixed host part of every unique id: clients recognise a message across runs.
constexpr const char* kUidSuffix = "brisomel.localhost";
// Sent when memory ran out in the session, before the connection is closed.
constexpr char kOutOfMemoryReply[] = "-ERR out of memory, session ended\r\n";
