// The proxy handed to page fetching: process state that every later run of the page
// fetch tool reads. Set from the chosen proxy record, withdrawn when proxy use is off.
#pragma once
#include <string>

struct FetchProxy {
  bool active = false;
  std::string address;   // host name or address, without the port
  int port = 0;
  std::string user;      // empty when none
  std::string password;  // empty when none; never logged or put on a command line
};

// Null texts count as empty. Thread-safe.
void setFetchProxy(const char* address, int port, const char* user, const char* password);
void clearFetchProxy();
FetchProxy currentFetchProxy();
