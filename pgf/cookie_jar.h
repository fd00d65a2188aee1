// The cookie jar carried between fetch runs in one file:
//   u32 record count N, u32 pool length L, N records of five u32 words
//   (text index, domain hash, expiry, name hash, path hash), then L bytes of
//   NUL-terminated name=value strings; record i uses string i. All little-endian.
//   When any cookie is Secure or HttpOnly, the mark "CKF1" and N flag bytes follow.
// Only hashes of domain, name and path are kept (raw CRC-32, seed 0).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pgf/http_base.h"

namespace pgf {

struct CookieRecord {
  uint32_t textIndex;
  uint32_t domainHash;
  uint32_t expiry;      // seconds since 1970; 0: ends with the session
  uint32_t nameHash;
  uint32_t pathHash;
};

enum CookieFlag : uint8_t { kCookieSecure = 1, kCookieHttpOnly = 2 };

// The address a cookie is set from or sent to, and the time of it.
struct CookieRequest {
  const char* host;
  const char* path;       // may carry a query
  bool secure;            // https
  uint32_t now;           // seconds since 1970
};

// Seconds since 1970 now, as the jar counts them.
uint32_t cookieClockNow();

class CookieJar {
 public:
  // Empties the jar, then reads the file; a missing file or one whose size does not
  // add up leaves the jar empty.
  bool load(const char* path);
  // Writes only when a cookie was ever stored or loaded; a failed write deletes the file.
  bool save(const char* path) const;
  // One Set-Cookie value; host and path of the request supply the defaults.
  void addFromHeader(const char* value, const char* requestHost, const char* requestPath);
  void addFromHeader(const char* value, const CookieRequest& from);
  // What a page script assigns to document.cookie: the same rules, except that a
  // script can neither set an HttpOnly cookie nor replace one.
  void addFromScript(const char* value, const CookieRequest& from);
  // Writes "Cookie: a=b; c=d\r\n" with the matching cookies, nothing when none match.
  bool appendCookieHeader(HttpBase* client, const char* requestHost,
                          const char* requestPath) const;
  bool appendCookieHeader(HttpBase* client, const CookieRequest& to) const;
  // The matching cookies a page script sees: "a=b; c=d" without the HttpOnly ones.
  std::string scriptCookies(const CookieRequest& to) const;
  // Records sent with a request, in jar order.
  std::vector<size_t> matching(const CookieRequest& to) const;

  size_t size() const { return records_.size(); }
  const std::string& text(size_t i) const { return texts_[records_[i].textIndex]; }
  const CookieRecord& record(size_t i) const { return records_[i]; }
  uint8_t flags(size_t i) const { return flags_[i]; }

 private:
  void add(const char* value, const CookieRequest& from, bool fromScript);
  void store(const std::string& text, const CookieRecord& key, uint8_t flags, bool fromScript,
             uint32_t now);

  std::vector<CookieRecord> records_;
  std::vector<std::string> texts_;
  std::vector<uint8_t> flags_;   // parallel to records_
  size_t poolBytes_ = 0;
  bool hasRecords_ = false;
};

// The expires forms: true with a time value, false when the attribute is unusable.
// Times before 1970 read as 1 (long past), never as 0 (a session cookie).
bool parseCookieExpiry(const char* token, uint32_t* expiry);
// Whether a Domain attribute may be used for a request to host.
bool cookieDomainAllowed(const std::string& domain, const char* requestHost);

}  // namespace pgf
