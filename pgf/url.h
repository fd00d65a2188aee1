// URL split for a request, and the redirect target rule of the fetch loop.
#pragma once
#include <string>

namespace pgf {

struct UrlParts {
  bool secure = false;       // https
  std::string host;          // at most 255 characters, case as written
  int port = 0;              // the port in use
  int defaultPort = 0;       // 80 or 443 by scheme
  std::string path;          // request-URI from the first "/" after the host, query kept,
                             // fragment dropped
};

// False for anything but an http(s) URL with a host, a port of at most five digits, and
// no blanks or control characters.
bool splitUrl(const char* url, UrlParts* parts);

// Same scheme, host (ignoring case) and port: where a run's credentials may go.
bool sameOrigin(const UrlParts& a, const UrlParts& b);

// The URL reached by following location from current; false when it must not be followed.
bool redirectTarget(const std::string& current, const char* location, std::string* next);

}  // namespace pgf
