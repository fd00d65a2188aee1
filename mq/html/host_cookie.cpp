// document.cookie: the session's cookie jar as the page's scripts see it. Reads give
// the cookies the fetch tool would send to the page's address, without the HttpOnly
// ones; an assignment is stored as a Set-Cookie answer would be, so that the next
// request carries it.
#include "mq/html/host_cookie.h"

#include "mq/html/html_limits.h"
#include "mq/html/page_url.h"
#include "pgf/cookie_jar.h"

namespace {

std::string narrowBytes(const std::u16string& s) {
  std::string out;
  for (WChar c : s) out += c < 0x100 ? char(c) : '?';
  return out;
}

// The page's address as the jar matches it; false for a page not fetched over HTTP.
bool cookieAddress(const HtmlEngine* e, std::string* host, std::string* path, bool* secure) {
  PageUrlParts parts;
  if (!splitPageUrl(e->pageUrl, &parts) || !parts.web() || parts.hostname.empty()) return false;
  *host = narrowBytes(parts.hostname);
  *path = narrowBytes(parts.pathname + parts.search);
  *secure = parts.secure();
  return true;
}

uint32_t nowOf(HtmlEngine* e) {
  time_t t = e->clock ? e->clock(nullptr) : 0;
  return t > 0 ? uint32_t(t) : pgf::cookieClockNow();
}

// The jar file's name, or empty when the engine keeps its cookies in memory.
std::string jarPath(const HtmlEngine* e) {
  NarrowPtr name(e->cookieJar ? scratchFileName(e->cookieJar) : nullptr);
  return name ? std::string(name.get()) : std::string();
}

pgf::CookieJar* memoryJar(HtmlEngine* e) {
  if (!e->memoryJar) e->memoryJar = std::make_shared<pgf::CookieJar>();
  return e->memoryJar.get();
}

}  // namespace

std::u16string pageCookies(HtmlEngine* e) {
  std::string host, path;
  bool secure = false;
  if (!cookieAddress(e, &host, &path, &secure)) return std::u16string();
  pgf::CookieRequest to{host.c_str(), path.c_str(), secure, nowOf(e)};
  std::string file = jarPath(e);
  std::string text;
  if (file.empty()) {
    text = memoryJar(e)->scriptCookies(to);
  } else {
    pgf::CookieJar jar;
    jar.load(file.c_str());
    text = jar.scriptCookies(to);
  }
  std::u16string out;
  for (unsigned char c : text) out += WChar(c);
  return out;
}

bool setPageCookie(HtmlEngine* e, const WChar* text, size_t length) {
  if (!text || length > kMaxScriptCookieText) return false;
  std::string host, path;
  bool secure = false;
  if (!cookieAddress(e, &host, &path, &secure)) return false;
  std::string value = narrowBytes(std::u16string(text, length));
  if (value.find('\0') != std::string::npos) return false;
  pgf::CookieRequest from{host.c_str(), path.c_str(), secure, nowOf(e)};
  std::string file = jarPath(e);
  if (file.empty()) {
    memoryJar(e)->addFromScript(value.c_str(), from);
    return true;
  }
  pgf::CookieJar jar;
  jar.load(file.c_str());
  jar.addFromScript(value.c_str(), from);
  return jar.size() == 0 || jar.save(file.c_str());
}
