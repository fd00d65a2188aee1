// The proxy list file: 256-byte records (address:port, user, password, each
// NUL-terminated and zero-padded), every record encrypted on its own. A file whose
// size is not a multiple of 256, or a missing file, holds no records.
#pragma once
#include <cstdint>
#include <string>
#include "mq/core/file_names.h"
#include "mq/settings/settings_limits.h"

class SettingsStore;

struct ProxyRecord {
  uint8_t bytes[kProxyRecordSize] = {};

  // Null texts are empty. False (record unchanged) when a text does not fit.
  bool set(const char* addressPort, const char* user, const char* password);
  // Views into the record; always NUL-terminated within their part.
  const char* address() const;
  const char* user() const;
  const char* password() const;
};

struct ProxyList {
  std::string path = kProxyFileName;
  std::string key;  // empty: the default key

  int count() const;
  bool read(int index, ProxyRecord* out) const;
  bool append(const ProxyRecord& record) const;
  // Copies every other record, still encrypted, into a new file that then replaces
  // the list; on any failure the list keeps its old content.
  bool remove(int index) const;
};

// The list as the program uses it: proxy.ini with the key from setting PROXY_KEY.
ProxyList programProxyList(const SettingsStore& settings);

// Hands the record chosen by USE_PROXY and PROXY_INDEX to page fetching; withdraws
// any proxy handed over before when USE_PROXY is off. Takes the settings lock itself.
void applyProxySettings();
void applyProxySettings(SettingsStore& settings, const ProxyList& list);
