// Parsing of the settings server's requests: the request line, the few header lines
// it looks at, and the checks that keep other web sites from using the server.
#pragma once
#include <cstddef>
#include <string>
#include "mq/settings/settings_limits.h"

struct RequestLine {
  char method[kMaxMethod + 1] = {};
  char path[kMaxPath + 1] = {};
  char version[kMaxVersion + 1] = {};
};

// Method, path and version split at single blanks; a query ("?" and what follows) is
// dropped from the path. False when a part is missing or too long or the version is
// followed by a blank.
bool parseRequestLine(const char* line, RequestLine* out);

struct RequestHeaders {
  size_t contentLength = 0;
  bool tooLarge = false;   // Content-Length above kMaxBodyBytes or unreadable digits
  bool hasHost = false;
  std::string host;
  bool hasOrigin = false;
  std::string origin;
  bool hasReferer = false;
  std::string referer;
};

// Takes one header line (without its line end) into headers.
void parseHeaderLine(const char* line, RequestHeaders* headers);

// The path rules: "/" is the setup page; ".." anywhere, no leading "/" or a second
// "/" make a path that is never served. Returns false for such a path.
bool normalisePath(char* path);

// Host must name 127.0.0.1 or localhost with the server's own port.
bool hostAllowed(const RequestHeaders& headers, int port);
// A form action runs only when Origin and Referer, where sent, name this server.
bool originAllowed(const RequestHeaders& headers, int port);
