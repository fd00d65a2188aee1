// SettingsStore: an INI-style file in memory. Reads single-byte files and UTF-16LE files
// with a byte-order mark and writes each back in the encoding it was read in. Names are
// compared only through their raw CRC-32 hash: exact and case-sensitive, nothing trimmed.
// No lock inside: callers that share an instance serialise access.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include "common/wstring.h"

class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // False when the file cannot be opened or is empty; the store is then empty and
  // keeps its previous mode.
  bool load(const char* path);
  // Writes a new file beside the old one and renames it over, so a failed write keeps
  // the previous contents. False on failure; the store is unchanged.
  bool save(const char* path);

  // Text results are malloc'd; null when the key is not found.
  WChar* getWideText(const WChar* section, const WChar* key) const;
  char* getNarrowText(const WChar* section, const WChar* key) const;
  bool getInt(const WChar* section, const WChar* key, int* out) const;
  bool setWideText(const WChar* section, const WChar* key, const WChar* value, size_t length);
  bool setNarrowText(const WChar* section, const WChar* key, const char* value, size_t length);
  bool setInt(const WChar* section, const WChar* key, int value);

  // Shortcuts on section "generic".
  WChar* getWideText(const WChar* key) const { return getWideText(kGeneric, key); }
  char* getNarrowText(const WChar* key) const { return getNarrowText(kGeneric, key); }
  bool getInt(const WChar* key, int* out) const { return getInt(kGeneric, key, out); }
  bool setWideText(const WChar* key, const WChar* v, size_t n) { return setWideText(kGeneric, key, v, n); }
  bool setNarrowText(const WChar* key, const char* v, size_t n) { return setNarrowText(kGeneric, key, v, n); }
  bool setInt(const WChar* key, int value) { return setInt(kGeneric, key, value); }

  // Sets every key of other (section by section) in this store: keys present here take
  // other's value, the rest are added. Other's comments are not copied.
  void overlay(const SettingsStore& other);

  // Narrow-key conveniences for C++ callers (keys are ASCII).
  std::string text(const char* key, const char* fallback = "") const;
  int integer(const char* key, int fallback) const;

  bool wide() const { return wide_; }
  const std::string& path() const { return path_; }
  // The lines as they would be written, for tests and diagnostics.
  std::u16string dump() const;

  static constexpr const WChar* kGeneric = u"generic";

 private:
  struct Line {
    int kind;          // 1 = section header, 2 = key line
    uint32_t hash;     // of the section name or of the key
    int valueOffset;   // key lines: index after the first '='
    std::u16string text;  // narrow stores keep one byte per unit
  };
  enum { kSection = 1, kKey = 2 };

  void parseLine(const std::u16string& content);
  std::list<Line>::const_iterator find(uint32_t section, uint32_t key) const;
  uint32_t hashName(const std::u16string& name) const;

  bool wide_ = false;
  std::string path_;
  std::list<Line> lines_;
};
