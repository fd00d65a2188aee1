#include "pgf/cookie_jar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/crc32.h"
#include "common/scratch.h"
#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

namespace {

constexpr size_t kJarHead = 8;
constexpr size_t kRecordBytes = 20;

uint32_t hashOf(const char* s, size_t n) { return rawCrc32(s, n, 0); }
uint32_t hashOf(const std::string& s) { return hashOf(s.data(), s.size()); }

uint32_t getLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLE32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

// Value of an attribute anywhere in the header, as a cookie token; false when absent.
bool attribute(const char* value, const char* name, std::string* out) {
  const char* at = findNoCase(value, name);
  if (!at) return false;
  *out = cookieToken(at + std::strlen(name));
  return true;
}

// The request path up to and including the last "/" before any query or fragment.
std::string defaultPath(const char* requestPath) {
  size_t end = std::strcspn(requestPath, "?#");
  std::string head(requestPath, end);
  size_t slash = head.rfind('/');
  return slash == std::string::npos ? std::string() : head.substr(0, slash + 1);
}

bool isNumericHost(const char* host) {
  for (const char* p = host; *p; ++p)
    if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == ':' || *p == '[' || *p == ']'))
      return false;
  return true;
}

bool equalNoCase(const char* a, size_t n, const char* b) {
  return std::strlen(b) == n && startsNoCase(a, b) ;
}

}  // namespace

bool cookieDomainAllowed(const std::string& domain, const char* requestHost) {
  std::string d = domain[0] == '.' ? domain.substr(1) : domain;
  size_t hostLen = std::strlen(requestHost);
  if (d.empty() || d.size() > hostLen) return false;
  if (equalNoCase(requestHost, hostLen, d.c_str())) return true;
  // A wider domain must end the host at a label boundary, have two labels and not
  // stand for part of an address.
  if (isNumericHost(requestHost) || d.find('.') == std::string::npos) return false;
  if (d.front() == '.' || d.back() == '.' || d.find("..") != std::string::npos) return false;
  const char* tail = requestHost + hostLen - d.size();
  return tail[-1] == '.' && startsNoCase(tail, d.c_str());
}

bool parseCookieExpiry(const char* token, uint32_t* expiry) {
  static const char* const kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const kLong[] = {"January", "February", "March", "April",
                                      "May", "June", "July", "August", "September",
                                      "October", "November", "December"};
  const char* blank = std::strchr(token, ' ');
  if (!blank || std::strlen(blank + 1) > kMaxExpiresText) return false;
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  char month[16] = {0}, zone[16] = {0};
  int n = std::sscanf(blank + 1, "%d %15s %d %d:%d:%d %15s", &day, month, &year, &hour,
                      &minute, &second, zone);
  if (n < 6) {
    day = year = hour = minute = second = 0;
    month[0] = 0;
    std::sscanf(blank + 1, "%d-%15[^-]-%d %d:%d:%d %15s", &day, month, &year, &hour,
                &minute, &second, zone);
  }
  int mon = -1;
  for (int i = 0; i < 12 && mon < 0; ++i)
    if (equalNoCase(month, std::strlen(month), kShort[i])) mon = i;
  for (int i = 0; i < 12 && mon < 0; ++i)
    if (equalNoCase(month, std::strlen(month), kLong[i])) mon = i;
  if (mon < 0) return false;
  if (year >= 0 && year < 39) year += 2000;
  else if (year >= 70 && year <= 99) year += 1900;
  // Seconds since 1970 (UTC, zone text ignored); nothing reads the value back.
  int y = year - (mon < 2);
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (mon + (mon > 1 ? -2 : 10)) + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long days = era * 146097LL + doe - 719468;
  *expiry = uint32_t(days * 86400 + hour * 3600LL + minute * 60LL + second);
  return true;
}

bool CookieJar::load(const char* path) {
  records_.clear();
  texts_.clear();
  poolBytes_ = 0;
  hasRecords_ = false;
  if (fileSize(path) > kMaxJarFile) return false;
  size_t length = 0;
  NarrowPtr data(readWholeFile(path, &length));
  if (!data || length < kJarHead) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.get());
  uint64_t count = getLE32(p), pool = getLE32(p + 4);
  if (kJarHead + kRecordBytes * count + pool != length) return false;
  const char* strings = data.get() + kJarHead + kRecordBytes * count;
  if (count > 0 && (pool == 0 || strings[pool - 1] != 0)) return false;
  std::vector<std::string> texts;
  for (size_t at = 0; at < pool; at += texts.back().size() + 1) texts.emplace_back(strings + at);
  if (texts.size() != count) return false;
  std::vector<CookieRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* r = p + kJarHead + kRecordBytes * i;
    records[i] = {getLE32(r), getLE32(r + 4), getLE32(r + 8), getLE32(r + 12), getLE32(r + 16)};
    if (records[i].textIndex >= count) return false;
  }
  records_ = std::move(records);
  texts_ = std::move(texts);
  poolBytes_ = pool;
  hasRecords_ = count > 0;
  return true;
}

bool CookieJar::save(const char* path) const {
  if (!hasRecords_) return false;
  std::string out;
  putLE32(&out, uint32_t(records_.size()));
  putLE32(&out, uint32_t(poolBytes_));
  for (const CookieRecord& r : records_) {
    putLE32(&out, r.textIndex);
    putLE32(&out, r.domainHash);
    putLE32(&out, r.expiry);
    putLE32(&out, r.nameHash);
    putLE32(&out, r.pathHash);
  }
  for (const std::string& t : texts_) out.append(t.c_str(), t.size() + 1);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::remove(path);
  return ok;
}

void CookieJar::store(const std::string& text, uint32_t domainHash, uint32_t pathHash,
                      uint32_t nameHash, uint32_t expiry) {
  for (CookieRecord& r : records_) {
    if (r.domainHash != domainHash || r.pathHash != pathHash || r.nameHash != nameHash)
      continue;
    std::string& old = texts_[r.textIndex];
    if (poolBytes_ - old.size() + text.size() > kMaxCookiePool) return;
    poolBytes_ = poolBytes_ - old.size() + text.size();
    old = text;
    r.expiry = expiry;
    return;
  }
  if (records_.size() >= kMaxCookies || poolBytes_ + text.size() + 1 > kMaxCookiePool) return;
  records_.push_back({uint32_t(texts_.size()), domainHash, expiry, nameHash, pathHash});
  texts_.push_back(text);
  poolBytes_ += text.size() + 1;
  hasRecords_ = true;
}

void CookieJar::addFromHeader(const char* value, const char* requestHost,
                              const char* requestPath) {
  uint32_t expiry = 0;
  std::string token;
  if (attribute(value, "expires=", &token) && !parseCookieExpiry(token.c_str(), &expiry))
    return;
  std::string path, domain;
  if (!attribute(value, "path=", &path)) path = defaultPath(requestPath);
  if (!attribute(value, "domain=", &domain)) domain = requestHost;
  else if (!cookieDomainAllowed(domain, requestHost)) return;
  uint32_t domainHash = hashOf(domain), pathHash = hashOf(path);

  const char* p = value;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    const char* item = p;
    const char* end = item + std::strcspn(item, ";");
    p = *end ? end + 1 : end;
    if (startsNoCase(item, "path=") || startsNoCase(item, "domain=") ||
        startsNoCase(item, "expires="))
      continue;
    const char* name = item;
    while (name < end && *name != '=' && *name != ' ' && *name != ',') ++name;
    if (name == end || *name != '=') continue;
    store(cookieToken(item), domainHash, pathHash, hashOf(item, size_t(name - item)), expiry);
  }
}

bool CookieJar::appendCookieHeader(HttpBase* client, const char* requestHost,
                                   const char* requestPath) const {
  // Hashes of the host's tails at label boundaries and of the path's "/" prefixes.
  std::vector<uint32_t> hosts, paths;
  size_t hostLen = std::strlen(requestHost);
  for (size_t i = 0; i < hostLen; ++i)
    if (i == 0 || requestHost[i] == '.' || requestHost[i - 1] == '.')
      hosts.push_back(hashOf(requestHost + i, hostLen - i));
  for (size_t i = 0; requestPath[i]; ++i)
    if (requestPath[i] == '/') paths.push_back(hashOf(requestPath, i + 1));
  // A path without a trailing "/" ("path=/horde") matches itself and what lies below it
  // ("/horde", "/horde/login.php"), never "/hordes".
  size_t pathEnd = std::strcspn(requestPath, "?#");
  for (size_t i = 1; i <= pathEnd; ++i)
    if ((i == pathEnd || requestPath[i] == '/') && requestPath[i - 1] != '/')
      paths.push_back(hashOf(requestPath, i));
  auto contains = [](const std::vector<uint32_t>& v, uint32_t h) {
    for (uint32_t x : v)
      if (x == h) return true;
    return false;
  };
  bool first = true;
  for (const CookieRecord& r : records_) {
    if (!contains(hosts, r.domainHash) || !contains(paths, r.pathHash)) continue;
    if (!client->appendText(first ? "Cookie: " : "; ")) return false;
    if (!client->appendText(texts_[r.textIndex].c_str())) return false;
    first = false;
  }
  return first || client->appendText("\r\n");
}

}  // namespace pgf
