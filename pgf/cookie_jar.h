// The cookie jar carried between fetch runs in one file:
//   u32 record count N, u32 pool length L, N records of five u32 words
//   (text index, domain hash, expiry, name hash, path hash), then L bytes of
//   NUL-terminated name=value strings; record i uses string i. All little-endian.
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
  uint32_t expiry;
  uint32_t nameHash;
  uint32_t pathHash;
};

class CookieJar {
 public:
  // Empties the jar, then reads the file; a missing file or one whose size does not
  // add up leaves the jar empty.
  bool load(const char* path);
  // Writes only when a cookie was ever stored or loaded; a failed write deletes the file.
  bool save(const char* path) const;
  // One Set-Cookie value; host and path of the request supply the defaults.
  void addFromHeader(const char* value, const char* requestHost, const char* requestPath);
  // Writes "Cookie: a=b; c=d\r\n" with the matching cookies, nothing when none match.
  bool appendCookieHeader(HttpBase* client, const char* requestHost,
                          const char* requestPath) const;

  size_t size() const { return records_.size(); }
  const std::string& text(size_t i) const { return texts_[records_[i].textIndex]; }
  const CookieRecord& record(size_t i) const { return records_[i]; }

 private:
  void store(const std::string& text, uint32_t domainHash, uint32_t pathHash,
             uint32_t nameHash, uint32_t expiry);

  std::vector<CookieRecord> records_;
  std::vector<std::string> texts_;
  size_t poolBytes_ = 0;
  bool hasRecords_ = false;
};

// The expires forms: true with a time value, false when the header must be ignored.
bool parseCookieExpiry(const char* token, uint32_t* expiry);
// Whether a Domain attribute may be used for a request to host.
bool cookieDomainAllowed(const std::string& domain, const char* requestHost);

}  // namespace pgf
