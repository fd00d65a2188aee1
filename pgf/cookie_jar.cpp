/*
 * Keeps cookies in memory, loads and saves them as one binary file, and picks those that belong to
 * a request. Cookies from headers and scripts both go through add, which splits the text, checks
 * the domain and hands store a key made of three hashes: domain, path and name. Domain and path
 * are not kept as text, so matching hashes the tails of the request's host and the prefixes of its
 * path and compares those. records_ and flags_ run in parallel, records point into texts_ by
 * index, and poolBytes_ counts the texts with their NULs; a change must keep them in step.
 */
#include "pgf/cookie_jar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/crc32.h"
#include "common/scratch.h"
#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

// Declared in pgf itself, ahead of the unnamed namespace, because readAttribute calls it before
// its definition further down.
bool parseCookieExpiry(const char* token, uint32_t* expiry);

namespace {

// A jar file is little-endian: record count and text pool size (8 bytes), 20 bytes per record, the
// NUL-ended texts and, when a cookie has flags, a mark and one flag byte per record.
constexpr size_t kJarHead = 8;
constexpr size_t kRecordBytes = 20;

// Saved jars hold these hashes, so with another function or seed their cookies would no longer
// match.
uint32_t hashOf(const char* s, size_t n) { return rawCrc32(s, n, 0); }
uint32_t hashOf(const std::string& s) { return hashOf(s.data(), s.size()); }

uint32_t getLE32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void putLE32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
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

bool equalNoCaseText(const char* a, const char* b) { return equalNoCase(a, std::strlen(a), b); }

// The attributes after a cookie's name=value, as browsers read them.
struct CookieAttributes {
  std::string path, domain;
  bool hasPath = false, hasDomain = false, hasExpiry = false, hasMaxAge = false;
  uint32_t expiry = 0;
  long long maxAge = 0;
  uint8_t flags = 0;
};

// An item without its trailing blanks.
std::string trimmedItem(const char* item, const char* end) {
  while (end > item && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return std::string(item, size_t(end - item));
}

// One attribute item; unknown ones and unusable values are ignored.
void readAttribute(const std::string& item, CookieAttributes* a) {
  const char* text = item.c_str();
  if (startsNoCase(text, "path=")) {
    a->path = cookieToken(text + 5);
    a->hasPath = !a->path.empty() && a->path[0] == '/';
  } else if (startsNoCase(text, "domain=")) {
    a->domain = cookieToken(text + 7);
    a->hasDomain = !a->domain.empty();
  } else if (startsNoCase(text, "expires=")) {
    uint32_t t = 0;
    if (parseCookieExpiry(cookieToken(text + 8).c_str(), &t)) {
      a->expiry = t;
      a->hasExpiry = true;
    }
  } else if (startsNoCase(text, "max-age=")) {
    char* end = nullptr;
    long long v = std::strtoll(text + 8, &end, 10);
    // At least one digit must be read and nothing but a blank may follow: "60" counts, "60x" is
    // ignored.
    if (end != text + 8 && (*end == 0 || *end == ' ')) {
      a->maxAge = v;
      a->hasMaxAge = true;
    }
  } else if (equalNoCaseText(text, "secure")) {
    a->flags |= kCookieSecure;
  } else if (equalNoCaseText(text, "httponly")) {
    a->flags |= kCookieHttpOnly;
  }
}

// The time a cookie ends: max-age wins over expires; 0 for a session cookie.
uint32_t expiryOf(const CookieAttributes& a, uint32_t now) {
  if (a.hasMaxAge) {
    // Zero would mean a session cookie, so an age of zero or less becomes 1, a time long past.
    if (a.maxAge <= 0) return 1;
    long long end = (long long)now + a.maxAge;
    return end > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(end);
  }
  return a.hasExpiry ? a.expiry : 0;
}

bool expired(uint32_t expiry, uint32_t now) { return expiry != 0 && expiry <= now; }

}  // namespace

// Decides whether a host may set a cookie for a domain. Host "a.b.c" may name itself or ".b.c",
// whose leading dot is dropped before the comparison, but not "c", which has a single label.
bool cookieDomainAllowed(const std::string& domain, const char* requestHost) {
  std::string d = domain[0] == '.' ? domain.substr(1) : domain;
  size_t hostLen = std::strlen(requestHost);
  if (d.empty() || d.size() > hostLen) return false;
  // The exact match comes before the tests below, so a numeric or one-label host can still name
  // itself.
  if (equalNoCase(requestHost, hostLen, d.c_str())) return true;
  // A wider domain must end the host at a label boundary, have two labels and not
  // stand for part of an address.
  if (isNumericHost(requestHost) || d.find('.') == std::string::npos) return false;
  if (d.front() == '.' || d.back() == '.' || d.find("..") != std::string::npos) return false;
  const char* tail = requestHost + hostLen - d.size();
  return tail[-1] == '.' && startsNoCase(tail, d.c_str());
}

// Reads "Tue, 21 Oct 2025 07:28:00 GMT" and the form with a dashed date, "21-Oct-2025"; on false
// the expiry is left unwritten.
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
  // Six fields are enough, as the zone may be missing. With a dashed date the first scan stops
  // after three and leaves the hour in year, so everything is reset before the second scan.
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
  if (mon < 0 || year < 0 || year > 9999 || day < 0 || day > 31) return false;
  // Two-digit years: 25 becomes 2025 and 99 becomes 1999.
  if (year < 39) year += 2000;
  else if (year >= 70 && year <= 99) year += 1900;
  // Seconds since 1970 (UTC, zone text ignored).
  int y = year - (mon < 2);
  // Years are counted from March, which puts the leap day at the year's end, in eras of 400 years
  // or 146097 days. For 1 January 1970, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 gives day 0.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (mon + (mon > 1 ? -2 : 10)) + 2) / 5 + day - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long days = era * 146097LL + doe - 719468;
  // Zero is kept for session cookies, so a time at or before the start of 1970 becomes 1, which
  // counts as ended; one past 32 bits is capped.
  long long t = days * 86400 + hour * 3600LL + minute * 60LL + second;
  *expiry = t <= 0 ? 1u : t > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(t);
  return true;
}

// At least 1, so that an expiry of 1 counts as ended whatever the clock says.
uint32_t cookieClockNow() {
  time_t t = std::time(nullptr);
  return t <= 0 ? 1u : uint32_t(t);
}

// Empties the jar first and fills the members only after the checks have passed, so a refused file
// leaves an empty jar.
bool CookieJar::load(const char* path) {
  records_.clear();
  texts_.clear();
  flags_.clear();
  poolBytes_ = 0;
  hasRecords_ = false;
  if (fileSize(path) > kMaxJarFile) return false;
  size_t length = 0;
  NarrowPtr data(readWholeFile(path, &length));
  if (!data || length < kJarHead) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.get());
  uint64_t count = getLE32(p), pool = getLE32(p + 4);
  // 64-bit arithmetic keeps a large count from wrapping. Two records and a 30-byte pool give 8 +
  // 40 + 30 = 78 bytes.
  uint64_t plain = kJarHead + kRecordBytes * count + pool;
  bool withFlags = count > 0 && plain + kJarFlagsMarkBytes + count == length &&
                   std::memcmp(data.get() + plain, kJarFlagsMark, kJarFlagsMarkBytes) == 0;
  if (plain != length && !withFlags) return false;
  const char* strings = data.get() + kJarHead + kRecordBytes * count;
  // The closing NUL makes the split below stop inside the pool.
  if (count > 0 && (pool == 0 || strings[pool - 1] != 0)) return false;
  std::vector<std::string> texts;
  // A pool of "a=1", NUL, "b=2", NUL is 8 bytes and splits at offsets 0 and 4 into two texts.
  for (size_t at = 0; at < pool; at += texts.back().size() + 1) texts.emplace_back(strings + at);
  if (texts.size() != count) return false;
  std::vector<CookieRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* r = p + kJarHead + kRecordBytes * i;
    records[i] = {getLE32(r), getLE32(r + 4), getLE32(r + 8), getLE32(r + 12), getLE32(r + 16)};
    // store uses textIndex as a subscript without a check of its own.
    if (records[i].textIndex >= count) return false;
  }
  std::vector<uint8_t> flags(count, 0);
  if (withFlags) {
    const unsigned char* f = p + plain + kJarFlagsMarkBytes;
    for (size_t i = 0; i < count; ++i) flags[i] = f[i] & (kCookieSecure | kCookieHttpOnly);
  }
  records_ = std::move(records);
  texts_ = std::move(texts);
  flags_ = std::move(flags);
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
  // The added 1 writes the NUL too, as poolBytes_ counts it.
  for (const std::string& t : texts_) out.append(t.c_str(), t.size() + 1);
  bool anyFlag = false;
  for (uint8_t f : flags_) anyFlag = anyFlag || f != 0;
  if (anyFlag) {
    out.append(kJarFlagsMark, kJarFlagsMarkBytes);
    out.append(reinterpret_cast<const char*>(flags_.data()), flags_.size());
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose flushes what is buffered and can fail, so its result counts; it stands first so that it
  // also runs after a failed write.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) std::remove(path);
  return ok;
}

// A cookie that has ended replaces the one it names, so that it is no longer sent;
// one that has ended and names none is not kept at all.
void CookieJar::store(const std::string& text, const CookieRecord& key, uint8_t flags,
                      bool fromScript, uint32_t now) {
  for (size_t i = 0; i < records_.size(); ++i) {
    CookieRecord& r = records_[i];
    if (r.domainHash != key.domainHash || r.pathHash != key.pathHash ||
        r.nameHash != key.nameHash)
      continue;
    // A script cannot replace a live HttpOnly cookie; an ended one it can.
    if (fromScript && (flags_[i] & kCookieHttpOnly) && !expired(r.expiry, now)) return;
    std::string& old = texts_[r.textIndex];
    // The NUL is already counted: replacing 10 characters by 14 adds 4. A text that would overflow
    // the pool is dropped and the old cookie stays.
    if (poolBytes_ - old.size() + text.size() > kMaxCookiePool) return;
    poolBytes_ = poolBytes_ - old.size() + text.size();
    old = text;
    r.expiry = key.expiry;
    flags_[i] = flags;
    return;
  }
  if (expired(key.expiry, now)) return;
  if (records_.size() >= kMaxCookies || poolBytes_ + text.size() + 1 > kMaxCookiePool) return;
  // The index is the size before texts_ grows, so this push has to precede the one below.
  records_.push_back({uint32_t(texts_.size()), key.domainHash, key.expiry, key.nameHash,
                      key.pathHash});
  texts_.push_back(text);
  flags_.push_back(flags);
  poolBytes_ += text.size() + 1;
  hasRecords_ = true;
}

// The first item is the cookie, the items after it its attributes.
void CookieJar::add(const char* value, const CookieRequest& from, bool fromScript) {
  while (*value == ' ' || *value == '\t') ++value;
  const char* end = value + std::strcspn(value, ";");
  const char* equals = value;
  while (equals < end && *equals != '=') ++equals;
  if (equals == end) return;
  std::string name = trimmedItem(value, equals);
  if (name.empty() || name.find_first_of(" ,\t") != std::string::npos) return;
  std::string text = cookieToken(value);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  CookieAttributes a;
  for (const char* p = end; *p;) {
    // p stands on a ";" here: "a=1; Path=/; Secure" yields the items "Path=/" and "Secure".
    ++p;
    while (*p == ' ' || *p == '\t') ++p;
    const char* itemEnd = p + std::strcspn(p, ";");
    readAttribute(trimmedItem(p, itemEnd), &a);
    p = itemEnd;
  }
  if (fromScript && (a.flags & kCookieHttpOnly)) return;
  if (!a.hasPath) a.path = defaultPath(from.path);
  if (!a.hasDomain) a.domain = from.host;
  else if (!cookieDomainAllowed(a.domain, from.host)) return;
  CookieRecord key{0, hashOf(a.domain), expiryOf(a, from.now), hashOf(name), hashOf(a.path)};
  store(text, key, a.flags, fromScript, from.now);
}

void CookieJar::addFromHeader(const char* value, const char* requestHost,
                              const char* requestPath) {
  addFromHeader(value, CookieRequest{requestHost, requestPath, false, cookieClockNow()});
}

void CookieJar::addFromHeader(const char* value, const CookieRequest& from) {
  add(value, from, false);
}

void CookieJar::addFromScript(const char* value, const CookieRequest& from) {
  add(value, from, true);
}

std::vector<size_t> CookieJar::matching(const CookieRequest& to) const {
  // Hashes of the host's tails at label boundaries and of the path's "/" prefixes.
  std::vector<uint32_t> hosts, paths;
  const char* requestHost = to.host;
  const char* requestPath = to.path;
  size_t hostLen = std::strlen(requestHost);
  // Host "a.b.c" gives "a.b.c", ".b.c", "b.c", ".c" and "c", so a domain stored with or without
  // its leading dot is found.
  for (size_t i = 0; i < hostLen; ++i)
    if (i == 0 || requestHost[i] == '.' || requestHost[i - 1] == '.')
      hosts.push_back(hashOf(requestHost + i, hostLen - i));
  for (size_t i = 0; requestPath[i]; ++i)
    if (requestPath[i] == '/') paths.push_back(hashOf(requestPath, i + 1));
  // A path without a trailing "/" ("path=/horde") matches itself and what lies below it
  // ("/horde", "/horde/login.php"), never "/hordes".
  size_t pathEnd = std::strcspn(requestPath, "?#");
  // For "/a/b" this adds "/a" and "/a/b" to the "/" and "/a/" of the loop above; prefixes that end
  // in "/" are skipped as already listed.
  for (size_t i = 1; i <= pathEnd; ++i)
    if ((i == pathEnd || requestPath[i] == '/') && requestPath[i - 1] != '/')
      paths.push_back(hashOf(requestPath, i));
  auto contains = [](const std::vector<uint32_t>& v, uint32_t h) {
    for (uint32_t x : v)
      if (x == h) return true;
    return false;
  };
  std::vector<size_t> out;
  for (size_t i = 0; i < records_.size(); ++i) {
    const CookieRecord& r = records_[i];
    if (!contains(hosts, r.domainHash) || !contains(paths, r.pathHash)) continue;
    if (expired(r.expiry, to.now) || ((flags_[i] & kCookieSecure) && !to.secure)) continue;
    out.push_back(i);
  }
  return out;
}

// Given just host and path, the connection counts as not secure, so cookies flagged secure are
// left out.
bool CookieJar::appendCookieHeader(HttpBase* client, const char* requestHost,
                                   const char* requestPath) const {
  return appendCookieHeader(client,
                            CookieRequest{requestHost, requestPath, false, cookieClockNow()});
}

bool CookieJar::appendCookieHeader(HttpBase* client, const CookieRequest& to) const {
  bool first = true;
  for (size_t i : matching(to)) {
    if (!client->appendText(first ? "Cookie: " : "; ")) return false;
    if (!client->appendText(text(i).c_str())) return false;
    first = false;
  }
  return first || client->appendText("\r\n");
}

// Joins the matching cookies as the header does, without the HttpOnly ones, which scripts may not
// see.
std::string CookieJar::scriptCookies(const CookieRequest& to) const {
  std::string out;
  for (size_t i : matching(to)) {
    if (flags_[i] & kCookieHttpOnly) continue;
    if (!out.empty()) out += "; ";
    out += text(i);
  }
  return out;
}

}  // namespace pgf
