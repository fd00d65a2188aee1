// The parts of a page's address as a browser's location object gives them.
#pragma once
#include <string>
#include "common/wstring.h"

struct PageUrlParts {
  std::u16string protocol;   // scheme in lower case with its colon: "http:"
  std::u16string hostname;   // lower case, without user information
  std::u16string port;       // empty for the scheme's default port
  std::u16string pathname;   // "/" when the address has none
  std::u16string search;     // "?..." or empty
  std::u16string hash;       // "#..." or empty
  std::u16string host() const { return port.empty() ? hostname : hostname + u":" + port; }
  bool secure() const { return protocol == u"https:"; }
  bool web() const { return protocol == u"http:" || protocol == u"https:"; }
};

// False for a text without a scheme.
bool splitPageUrl(const WChar* url, PageUrlParts* parts);
