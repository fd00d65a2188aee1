/*
 * Splits a request line into method, path and version, picks a few values out of the header lines,
 * and judges whether the request may be served. The two parsers only fill their structures;
 * hostAllowed and originAllowed read them afterwards, so all header lines must be parsed before
 * either is asked. Both rest on isOwnAuthority, which compares with the server's own port.
 */
#include "mq/settings/http_request.h"

#include <strings.h>
#include <cstring>

namespace {
// Copies s[0..n) into target of capacity max + 1; false when n is 0 or above max.
bool takePart(const char* s, size_t n, char* target, size_t max) {
  // A part of exactly max characters still fits, because the target has one more byte for the NUL.
  if (n == 0 || n > max) return false;
  std::memcpy(target, s, n);
  target[n] = 0;
  return true;
}

bool startsWithI(const char* s, const char* prefix, const char** rest) {
  size_t n = std::strlen(prefix);
  if (strncasecmp(s, prefix, n) != 0) return false;
  *rest = s + n;
  return true;
}

std::string trimmed(const char* s) {
  while (*s == ' ' || *s == '\t') s++;
  std::string v(s);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  return v;
}

bool equalsI(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "127.0.0.1:port" or "localhost:port", nothing else.
bool isOwnAuthority(const std::string& authority, int port) {
  std::string p = ":" + std::to_string(port);
  return equalsI(authority, "127.0.0.1" + p) || equalsI(authority, "localhost" + p);
}

// "http://" + own authority, then the end (an origin) or a path (a referer).
bool isOwnUrl(const std::string& url, int port, bool withPath) {
  const size_t scheme = 7;
  if (url.size() <= scheme || strncasecmp(url.c_str(), "http://", scheme) != 0) return false;
  std::string rest = url.substr(scheme);
  size_t slash = rest.find('/');
  if (slash != std::string::npos && !withPath) return false;
  return isOwnAuthority(rest.substr(0, slash), port);
}
}  // namespace

bool parseRequestLine(const char* line, RequestLine* out) {
  const char* b1 = std::strchr(line, ' ');
  if (!b1 || !takePart(line, size_t(b1 - line), out->method, kMaxMethod)) return false;
  const char* path = b1 + 1;
  const char* b2 = std::strchr(path, ' ');
  if (!b2) return false;
  // The pages take no parameters: a query is dropped before the length check.
  const char* query = static_cast<const char*>(std::memchr(path, '?', size_t(b2 - path)));
  // "/setup?x=1" becomes "/setup"; the search stops at the second blank, so a "?" in the version
  // is not taken for a query.
  const char* pathEnd = query ? query : b2;
  if (!takePart(path, size_t(pathEnd - path), out->path, kMaxPath)) return false;
  const char* version = b2 + 1;
  if (std::strchr(version, ' ')) return false;
  return takePart(version, std::strlen(version), out->version, kMaxVersion);
}

void parseHeaderLine(const char* line, RequestHeaders* h) {
  const char* rest;
  if (startsWithI(line, "Content-Length: ", &rest)) {
    size_t n = 0;
    const char* p = rest;
    while (*p >= '0' && *p <= '9' && n <= kMaxBodyBytes) n = n * 10 + size_t(*p++ - '0');
    // The loop stops at the first value above the limit, so n cannot overflow however many digits
    // come. Once set, tooLarge stays set even if a later Content-Length is smaller.
    if (n > kMaxBodyBytes) h->tooLarge = true;
    h->contentLength = n > kMaxBodyBytes ? 0 : n;
  } else if (startsWithI(line, "Host:", &rest)) {
    h->hasHost = true;
    h->host = trimmed(rest);
  } else if (startsWithI(line, "Origin:", &rest)) {
    h->hasOrigin = true;
    h->origin = trimmed(rest);
  } else if (startsWithI(line, "Referer:", &rest)) {
    h->hasReferer = true;
    h->referer = trimmed(rest);
  }
}

bool normalisePath(char* path) {
  if (std::strcmp(path, "/") == 0) {
    // The new text takes seven bytes with its NUL, so path must point to an array of at least that
    // size.
    std::strcpy(path, "/setup");
    return true;
  }
  if (std::strstr(path, "..")) return false;
  if (path[0] != '/') return false;
  return std::strchr(path + 1, '/') == nullptr;
}

bool hostAllowed(const RequestHeaders& h, int port) {
  return h.hasHost && isOwnAuthority(h.host, port);
}

bool originAllowed(const RequestHeaders& h, int port) {
  // A header that was not sent passes, but one that was sent must match, even when its value is
  // empty.
  if (h.hasOrigin && !isOwnUrl(h.origin, port, false)) return false;
  if (h.hasReferer && !isOwnUrl(h.referer, port, true)) return false;
  return true;
}
