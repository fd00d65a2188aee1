// The command that runs the fetch tool for one request: an argument vector with one
// option per element, in the tool's order, and the secrets it reads from its
// environment ("--password=env:NAME"), so no secret is ever on a command line.
#pragma once
#include <string>
#include <vector>

#include "platform/process_runner.h"

struct FetchCommandInput {
  std::string method;        // "GET" or "POST"
  std::string url;           // narrowed request URL
  bool urlHoldsSecret = false;  // passed through the environment, like the passwords
  int timeoutSeconds = 0;    // the whole fetch's deadline; 0: the tool's default
  std::string referrer;      // empty: none
  std::string headerPath;    // empty: none
  std::string dataPath;      // empty: none
  std::string resultPath;    // required
  std::string cookiePath;    // empty: none
  std::string user;          // account part; empty: no credentials
  std::string password;
  std::string proxyAddress;  // with proxyPort > 0, a proxy is used
  int proxyPort = 0;
  std::string proxyUser;
  std::string proxyPassword;
  std::string reasonPath;    // empty: none; the tool writes why it failed into this file
  std::string userAgent;     // empty: the tool's own
};

struct FetchCommand {
  std::vector<std::string> argv;
  platform::EnvironmentList environment;  // secrets: never in argv
};

// Builds the command for the tool at toolPath. Characters that would end or split an
// element (controls, NUL) never occur: the caller's texts are narrowed URLs and paths.
FetchCommand buildFetchCommand(const std::string& toolPath, const FetchCommandInput& in);

// Whether the credentials of the service may go with a request for url: only to the
// start URL's origin (scheme, host ignoring case, port), so never from https to http
// nor to another port of the host.
bool sameOrigin(const char* url, const char* startUrl);
