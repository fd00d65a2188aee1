/*
 * Splits an absolute http or https URL into what a connection and a request line need, and works
 * out where a redirect leads. splitUrl fills in the default port and a leading "/", so sameOrigin
 * can compare parts directly.
 */
#include "pgf/url.h"

#include <strings.h>

#include <cstring>

#include "pgf/pgf_constants.h"
#include "pgf/tokens.h"

namespace pgf {

namespace {
constexpr size_t kPathSearchStart = 8;   // past "https://": the host's first "/" follows

// The cast keeps bytes above 127 from turning negative and being refused as control characters.
bool plainText(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) <= 32 || *s == 127) return false;
  return true;
}

bool hasScheme(const char* s) { return startsNoCase(s, "http://") || startsNoCase(s, "https://"); }
}  // namespace

bool splitUrl(const char* url, UrlParts* parts) {
  *parts = UrlParts();
  if (!url || *url == '/' || !plainText(url) || std::strlen(url) > kMaxUrl) return false;
  const char* p;
  if (startsNoCase(url, "http://")) {
    parts->defaultPort = 80;
    p = url + 7;
  } else if (startsNoCase(url, "https://")) {
    parts->secure = true;
    parts->defaultPort = 443;
    p = url + 8;
  } else {
    return false;
  }
  size_t hostLen = std::strcspn(p, ":/?#");
  if (hostLen == 0 || hostLen > kMaxHost) return false;
  parts->host.assign(p, hostLen);
  p += hostLen;
  parts->port = parts->defaultPort;
  if (*p == ':') {
    ++p;
    int digits = 0, port = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
      // Refusing a sixth digit keeps port at 99999 or less, so it cannot overflow before the range
      // test.
      if (digits == kMaxPortDigits) return false;
      port = port * 10 + (*p - '0');
    }
    if (port > 65535 || (*p && !std::strchr("/?#", *p))) return false;
    // An empty port or ":0" leaves the scheme's default in place.
    if (port != 0) parts->port = port;
  }
  // A request line needs a target: "/" also where the URL ends right after the port.
  // A fragment is never sent, so it is no part of the path.
  std::string rest(p, std::strcspn(p, "#"));
  parts->path = (rest.empty() || rest[0] != '/') ? "/" + rest : rest;
  return true;
}

bool redirectTarget(const std::string& current, const char* location, std::string* next) {
  if (hasScheme(location)) {
    *next = location;
  } else {
    size_t cut = location[0] == '/' ? current.find('/', kPathSearchStart)
                                    : current.rfind('/');
    if (cut == std::string::npos || cut < kPathSearchStart) return false;
    *next = current.substr(0, location[0] == '/' ? cut : cut + 1) + location;
  }
  return next->size() <= kMaxUrl;
}

bool sameOrigin(const UrlParts& a, const UrlParts& b) {
  return a.secure == b.secure && a.port == b.port && a.host.size() == b.host.size() &&
         strcasecmp(a.host.c_str(), b.host.c_str()) == 0;
}

}  // namespace pgf
