// Fixed sizes and texts of the page fetch tool, in one place.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pgf {

// Command line.
constexpr size_t kMaxMethod = 15;
constexpr size_t kMaxUrl = 1023;          // also the longest followed redirect target
constexpr size_t kMaxReferrer = 1023;
constexpr size_t kMaxHost = 255;
constexpr int kMaxPortDigits = 5;
constexpr int kMaxRedirects = 20;         // a redirect cycle must not run for ever
constexpr const char* kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; WindowsNT 5.1)";
constexpr size_t kMaxUserAgent = 255;     // a longer --user-agent= is refused
constexpr const char* kEnvSecretPrefix = "env:";

// Request staging.
constexpr size_t kCopyChunk = 1024;               // header and body files into the blocks
constexpr size_t kMaxHeaderBlock = 64 * 1024;     // request header block
constexpr size_t kMaxRequestBody = 16 * 1024 * 1024;

// Answer.
constexpr size_t kQueryBuffer = 4096;             // one header value (Location, Content-Type)
constexpr size_t kMaxResponseHeaders = 64 * 1024; // the raw header block of one answer
constexpr size_t kBodyPiece = 4096;               // body streamed in pieces of this size
constexpr long kReceiveBuffer = 64 * 1024;        // libcurl's receive buffer
constexpr size_t kResultBuffer = 64 * 1024;       // stdio buffer of the result file
constexpr size_t kCharsetScan = 1024;             // body bytes searched for a META charset
constexpr uint64_t kMaxBodyBytes = 1u << 30;      // result offsets are 32-bit words
constexpr long kTimeoutMs = 30000;                // connect, and the longest stall
// The whole fetch (redirects and authentication passes included) ends by this many
// seconds: a site trickling bytes must not hold a session for ever.
constexpr int kDefaultDeadlineSeconds = 120;
constexpr int kMaxDeadlineSeconds = 86400;
constexpr int kSeparatorWidth = 40;               // "-" line around printed headers

// Authentication.
constexpr size_t kMaxCredentials = 256;           // user and password together

// Cookie jar.
constexpr size_t kMaxExpiresText = 48;
constexpr size_t kMaxCookies = 4096;
constexpr size_t kMaxCookiePool = 1024 * 1024;
// After the pool, a jar may carry one flag byte per record behind this mark.
constexpr const char kJarFlagsMark[] = "CKF1";
constexpr size_t kJarFlagsMarkBytes = 4;
constexpr size_t kMaxJarFile =
    8 + 20 * kMaxCookies + kMaxCookiePool + kJarFlagsMarkBytes + kMaxCookies;

// A test CA for HTTPS may be named here; otherwise the system store is used.
constexpr const char* kCaFileEnv = "BRISOMEL_PGF_CA_FILE";

// The longest reason a failed run writes into the file named by --reason (an existing
// file made by the caller): the transfer's error or the final HTTP status.
constexpr size_t kMaxReasonBytes = 300;

}  // namespace pgf
