/*
 * Builds the fetch tool's argument vector and environment from one request, and decides whether
 * two URLs share an origin. An empty or zero optional input adds no option. Passwords, and a URL
 * marked as secret, go into the environment list while argv holds only "env:" and the variable's
 * name. The two public functions are independent: buildFetchCommand adds whatever credentials it
 * is given, so the origin must be compared beforehand.
 */
#include "mq/web/fetch_command.h"

#include <strings.h>

#include <cstdlib>

#include "mq/web/web_limits.h"
#include "pgf/pgf_constants.h"

namespace {

// Name and value form one element, so blanks in the value do not split it.
void option(std::vector<std::string>* argv, const char* name, const std::string& value) {
  argv->push_back(std::string(name) + value);
}

// The origin of an http(s) URL: scheme, lower-cased host and port (the scheme's own
// when none is written). Empty host when the URL is not http(s) or hides its host.
struct Origin {
  bool secure = false;
  std::string host;
  long port = 0;
};

// For https with "Shop:8443/a" after the slashes, the result is secure, host "shop", port 8443.
Origin originOf(const char* url) {
  Origin o;
  const char* p = nullptr;
  if (strncasecmp(url, "http://", 7) == 0) p = url + 7;
  else if (strncasecmp(url, "https://", 8) == 0) p = url + 8, o.secure = true;
  if (!p) return o;
  const char* end = p;
  // The colons inside a bracketed IPv6 address must not be taken for the start of the port.
  if (*end == '[') {
    while (*end && *end != ']') ++end;
    if (*end) ++end;
  }
  while (*end && *end != '/' && *end != ':' && *end != '?' && *end != '#') ++end;
  std::string host(p, end);
  // user-info in front of the host must not decide which host it is
  if (host.find('@') != std::string::npos) return Origin();
  o.port = o.secure ? 443 : 80;
  if (*end == ':') {
    char* stop = nullptr;
    o.port = std::strtol(end + 1, &stop, 10);
    // At least one digit is needed, and the port must reach the end of the authority. This also
    // refuses user-info with a password, where the text after the first colon is no plain port.
    if (stop == end + 1 || (*stop && *stop != '/' && *stop != '?' && *stop != '#') ||
        o.port < 1 || o.port > 65535)
      return Origin();
  }
  for (char& c : host) if (c >= 'A' && c <= 'Z') c = char(c + 32);
  o.host = host;
  return o;
}

}  // namespace

bool sameOrigin(const char* url, const char* startUrl) {
  Origin a = originOf(url), b = originOf(startUrl);
  // The host test is needed because two URLs without a usable origin would otherwise compare
  // equal.
  return !a.host.empty() && a.host == b.host && a.secure == b.secure && a.port == b.port;
}

FetchCommand buildFetchCommand(const std::string& toolPath, const FetchCommandInput& in) {
  FetchCommand c;
  std::vector<std::string>& a = c.argv;
  a.push_back(toolPath);
  option(&a, "--method=", in.method);
  if (in.urlHoldsSecret) {
    option(&a, "--url=", std::string("env:") + kUrlEnv);
    c.environment.push_back({kUrlEnv, in.url});
  } else {
    option(&a, "--url=", in.url);
  }
  if (in.timeoutSeconds > 0) option(&a, "--timeout=", std::to_string(in.timeoutSeconds));
  if (!in.referrer.empty()) option(&a, "--referrer=", in.referrer);
  if (!in.headerPath.empty()) option(&a, "--header=", in.headerPath);
  if (!in.dataPath.empty()) option(&a, "--data=", in.dataPath);
  option(&a, "--out=", in.resultPath);
  if (!in.reasonPath.empty()) option(&a, "--reason=", in.reasonPath);
  if (!in.cookiePath.empty()) option(&a, "--cookie=", in.cookiePath);
  // The user name alone decides: an empty password is still passed on, whereas the proxy's
  // credentials below need both parts.
  if (!in.user.empty()) {
    option(&a, "--user=", in.user);
    option(&a, "--password=", std::string("env:") + kPasswordEnv);
    c.environment.push_back({kPasswordEnv, in.password});
  }
  if (!in.userAgent.empty()) option(&a, "--user-agent=", in.userAgent);
  if (!in.proxyAddress.empty() && in.proxyPort > 0) {
    option(&a, "--proxy-address=", in.proxyAddress);
    option(&a, "--proxy-port=", std::to_string(in.proxyPort));
    if (!in.proxyUser.empty() && !in.proxyPassword.empty()) {
      option(&a, "--proxy-user=", in.proxyUser);
      option(&a, "--proxy-password=", std::string("env:") + kProxyPasswordEnv);
      c.environment.push_back({kProxyPasswordEnv, in.proxyPassword});
    }
  }
  return c;
}
