// Fixed sizes of the settings web interface, in one place.
#pragma once
#include <cstddef>

// Request handling.
constexpr int kMaxActiveRequests = 10;          // more at once are closed unanswered
constexpr int kRequestTimeoutSeconds = 1800;    // per receive, as for POP3
// A whole request is bounded: its line and headers must arrive within the request
// deadline (SETTINGS_REQUEST_TIMEOUT), its body within that again plus its length at
// this lowest rate; a connection past its deadline is closed unanswered.
constexpr int kDefaultRequestDeadlineSeconds = 10;
constexpr size_t kMinBodyBytesPerSecond = 8192;
constexpr int kSendTimeoutSeconds = 30;         // one send to a client that stopped reading
constexpr size_t kMaxMethod = 15;
constexpr size_t kMaxPath = 31;
constexpr size_t kMaxVersion = 15;
constexpr size_t kMaxNextPage = 31;
constexpr size_t kMaxHeaderLines = 100;         // a request with more is refused
constexpr size_t kMaxBodyBytes = 1 << 20;       // larger Content-Length is refused
constexpr size_t kIoBlock = 4096;               // file copy and template blocks
constexpr int kStopWaitMs = 5000;               // stop() waits this long for handlers

// Templates.
constexpr size_t kMaxVariableName = 63;

// Form fields.
constexpr size_t kMaxFieldName = 31;
constexpr size_t kMaxFieldValue = 127;

// Proxy records.
constexpr size_t kProxyRecordSize = 256;
constexpr size_t kProxyAddressOffset = 0;
constexpr size_t kProxyAddressSize = 128;
constexpr size_t kProxyUserOffset = 128;
constexpr size_t kProxyUserSize = 64;
constexpr size_t kProxyPasswordOffset = 192;
constexpr size_t kProxyPasswordSize = 64;
constexpr size_t kMaxProxyKey = 56;             // Blowfish takes at most 448 bits
