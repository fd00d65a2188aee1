/*
 * Keeps one process-wide proxy record behind a mutex; each change is made under a single hold and
 * readers get a copy, so address, port and credentials belong to the same setting.
 */
#include "mq/core/fetch_proxy.h"

#include <mutex>

namespace {
std::mutex gMutex;
FetchProxy gProxy;

std::string orEmpty(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

void setFetchProxy(const char* address, int port, const char* user, const char* password) {
  std::lock_guard<std::mutex> hold(gMutex);
  gProxy.active = true;
  gProxy.address = orEmpty(address);
  gProxy.port = port;
  gProxy.user = orEmpty(user);
  gProxy.password = orEmpty(password);
}

void clearFetchProxy() {
  std::lock_guard<std::mutex> hold(gMutex);
  gProxy = FetchProxy();
}

FetchProxy currentFetchProxy() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gProxy;
}
