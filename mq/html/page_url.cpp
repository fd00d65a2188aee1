// Splitting a page address into the parts scripts read from location.
#include "mq/html/page_url.h"

namespace {

// A scheme starts with a letter; digits, '+', '-' and '.' count from the second unit on.
bool isSchemeUnit(WChar c, bool first) {
  bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  return letter || (!first && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
}

std::u16string lowered(std::u16string s) {
  for (WChar& c : s) c = wlowerUnit(c);
  return s;
}

const WChar* defaultPort(const std::u16string& protocol) {
  if (protocol == u"http:") return u"80";
  if (protocol == u"https:") return u"443";
  if (protocol == u"ftp:") return u"21";
  return u"";
}

}  // namespace

bool splitPageUrl(const WChar* url, PageUrlParts* parts) {
  *parts = PageUrlParts{};
  if (!url) return false;
  std::u16string text(url);
  size_t colon = 0;
  while (colon < text.size() && isSchemeUnit(text[colon], colon == 0)) ++colon;
  // Text such as "/inbox" ends here with every part empty, since the parts were reset before the
  // scan.
  if (colon == 0 || colon >= text.size() || text[colon] != u':') return false;
  parts->protocol = lowered(text.substr(0, colon + 1));
  size_t at = colon + 1;
  // An address without "//", such as "mailto:x", skips this block: hostname and port stay empty
  // and the rest goes to the pathname.
  if (text.compare(at, 2, u"//") == 0) {
    at += 2;
    size_t end = text.find_first_of(u"/?#", at);
    if (end == std::u16string::npos) end = text.size();
    std::u16string authority = text.substr(at, end - at);
    size_t user = authority.rfind(u'@');
    if (user != std::u16string::npos) authority.erase(0, user + 1);
    size_t portColon = authority.rfind(u':');
    // A colon with a ']' after it lies inside a bracketed IPv6 address: "[::1]" has no port, while
    // "[::1]:8080" gives port 8080.
    if (portColon != std::u16string::npos && authority.find(u']', portColon) == std::u16string::npos) {
      parts->port = authority.substr(portColon + 1);
      authority.resize(portColon);
    }
    parts->hostname = lowered(authority);
    // Port 80 under "http:" is cleared here, so host() then gives the bare hostname.
    if (parts->port == defaultPort(parts->protocol)) parts->port.clear();
    at = end;
  }
  size_t query = text.find_first_of(u"?#", at);
  parts->pathname = text.substr(at, query == std::u16string::npos ? std::u16string::npos : query - at);
  if (parts->pathname.empty() && !parts->hostname.empty()) parts->pathname.assign(1, u'/');
  if (query == std::u16string::npos) return true;
  size_t fragment = text.find(u'#', query);
  // Whichever of '?' and '#' comes first decides: in "/a#b?c" the '?' belongs to the hash and
  // search stays empty.
  if (text[query] == u'?') {
    size_t end = fragment == std::u16string::npos ? text.size() : fragment;
    // A lone "?" leaves search empty, as a lone "#" leaves hash empty below.
    if (end - query > 1) parts->search = text.substr(query, end - query);
  }
  if (fragment != std::u16string::npos && fragment + 1 < text.size())
    parts->hash = text.substr(fragment);
  return true;
}
