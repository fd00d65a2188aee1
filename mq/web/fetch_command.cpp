#include "mq/web/fetch_command.h"

#include <strings.h>

#include "mq/web/web_limits.h"

namespace {

void option(std::vector<std::string>* argv, const char* name, const std::string& value) {
  argv->push_back(std::string(name) + value);
}

// The host of an http(s) URL, from after "//" to the port, path, query or end.
std::string hostOf(const char* url) {
  const char* p = nullptr;
  if (strncasecmp(url, "http://", 7) == 0) p = url + 7;
  else if (strncasecmp(url, "https://", 8) == 0) p = url + 8;
  if (!p) return std::string();
  const char* end = p;
  while (*end && *end != '/' && *end != ':' && *end != '?' && *end != '#') ++end;
  std::string host(p, end);
  // user-info in front of the host must not decide which host it is
  if (host.find('@') != std::string::npos) return std::string();
  for (char& c : host) if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return host;
}

}  // namespace

bool sameHost(const char* url, const char* startUrl) {
  std::string a = hostOf(url), b = hostOf(startUrl);
  return !a.empty() && a == b;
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
  if (!in.referrer.empty()) option(&a, "--referrer=", in.referrer);
  if (!in.headerPath.empty()) option(&a, "--header=", in.headerPath);
  if (!in.dataPath.empty()) option(&a, "--data=", in.dataPath);
  option(&a, "--out=", in.resultPath);
  if (!in.cookiePath.empty()) option(&a, "--cookie=", in.cookiePath);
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
