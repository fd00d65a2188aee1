/*
 * Turns the tool's arguments into a FetchRequest. parseCommandLine matches each argument against
 * kOptions, and the index found selects the case that checks or stores its value; passwords and
 * the URL first go through secretValue. Parsing stops at the first bad argument with a message,
 * and fields set before it keep their values. After the loop a result path and a URL must be
 * present.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pgf/fetch_driver.h"
#include "pgf/pgf_constants.h"
#include "pgf/url.h"

namespace pgf {

namespace {

// The values index kOptions, so both lists must keep the same order; kOptionCount sizes the table
// and marks "not found".
enum Option {
  kMethod, kUrl, kOut, kCookie, kHeader, kData, kReferrer, kUser, kPassword,
  kProxyAddress, kProxyPort, kProxyUser, kProxyPassword, kNoSilent, kTimeout, kReason,
  kUserAgentOption,
  kOptionCount
};

// Compared as prefixes, in this order.
const char* const kOptions[kOptionCount] = {
  "--method=", "--url=", "--out=", "--cookie=", "--header=", "--data=", "--referrer=",
  "--user=", "--password=", "--proxy-address=", "--proxy-port=", "--proxy-user=",
  "--proxy-password=", "--no-silent", "--timeout=", "--reason=", "--user-agent="};

std::string quoted(const char* what, const char* arg) {
  return std::string("Invalid ") + what + " '" + arg + "'";
}

// The cast keeps bytes from 128 up positive where char is signed, so that they pass.
bool plainText(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) < 32 || *s == 127) return false;
  return true;
}

bool validMethod(const char* s) {
  if (!*s || std::strlen(s) > kMaxMethod) return false;
  for (; *s; ++s)
    if (!((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z') || *s == '-' || *s == '_'))
      return false;
  return true;
}

// The parts are thrown away; only whether splitUrl succeeds counts.
bool validUrl(const char* s) {
  UrlParts parts;
  return splitUrl(s, &parts);
}

// Secrets come through the environment (or the worker pipe's variables) so that they
// never show in the process list.
std::string secretValue(const char* value, const platform::EnvironmentList* variables) {
  size_t n = std::strlen(kEnvSecretPrefix);
  // A value without the prefix is taken literally.
  if (std::strncmp(value, kEnvSecretPrefix, n) != 0) return value;
  if (variables) {
    // With a list given, the process environment is not consulted: a name missing from the list
    // yields an empty value.
    for (const auto& [name, text] : *variables)
      if (name == value + n) return text;
    return "";
  }
  const char* env = std::getenv(value + n);
  return env ? env : "";
}

}  // namespace

bool parseCommandLine(int argc, char** argv, FetchRequest* r, std::string* message,
                      const platform::EnvironmentList* variables) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) != 0) {
      *message = quoted("option", arg);
      return false;
    }
    int option = 0;
    // The "=" that ends the names keeps "--user=" from matching "--user-agent=", whatever the
    // order.
    while (option < kOptionCount &&
           std::strncmp(arg, kOptions[option], std::strlen(kOptions[option])) != 0)
      ++option;
    // An unknown argument that starts with "--" is skipped; one without the dashes has already
    // been refused.
    if (option == kOptionCount) continue;
    const char* value = arg + std::strlen(kOptions[option]);
    switch (option) {
      case kMethod:
        if (!validMethod(value)) {
          *message = quoted("method", arg);
          return false;
        }
        r->method = value;
        break;
      case kUrl: {
        std::string url = secretValue(value, variables);  // a URL holding a password: env:NAME
        // An empty URL passes here and is reported as not set after the loop. The message quotes
        // the argument, so for env:NAME it shows the name and not the URL behind it.
        if (!url.empty() && !validUrl(url.c_str())) {
          *message = quoted("URL", arg);
          return false;
        }
        r->url = url;
        break;
      }
      case kOut: r->resultPath = value; break;
      case kCookie: r->cookiePath = value; break;
      case kReason: r->reasonPath = value; break;
      case kHeader: r->headerPath = value; break;
      case kData: r->bodyPath = value; break;
      case kReferrer:
        // An unusable referrer is dropped, never sent.
        if (std::strlen(value) <= kMaxReferrer && plainText(value)) r->referrer = value;
        break;
      case kUser: r->user = value; break;
      case kPassword: r->password = secretValue(value, variables); break;
      case kProxyAddress: r->client.proxyAddress = value; break;
      case kProxyPort: {
        int port = 0;
        // Text that does not begin with a number leaves the port unchanged.
        if (std::sscanf(value, "%d", &port) == 1) r->client.proxyPort = port;
        break;
      }
      case kProxyUser: r->client.proxyUser = value; break;
      case kProxyPassword: r->client.proxyPassword = secretValue(value, variables); break;
      case kNoSilent: r->client.silent = false; break;
      case kTimeout: {
        char* end = nullptr;
        long seconds = std::strtol(value, &end, 10);
        // An empty value, "30s" and "0" are all refused.
        if (!*value || *end || seconds < 1 || seconds > kMaxDeadlineSeconds) {
          *message = quoted("time-out", arg);
          return false;
        }
        r->deadlineSeconds = int(seconds);
        break;
      }
      case kUserAgentOption:
        // Goes into a header line: no controls, bounded.
        if (!*value || std::strlen(value) > kMaxUserAgent || !plainText(value)) {
          *message = quoted("user agent", arg);
          return false;
        }
        r->client.userAgent = value;
        break;
    }
  }
  if (r->resultPath.empty()) {
    *message = "Unknown destination file name";
    return false;
  }
  if (r->url.empty()) {
    *message = "URL not set";
    return false;
  }
  return true;
}

}  // namespace pgf
