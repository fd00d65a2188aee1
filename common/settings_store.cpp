/*
 * Holds an INI file as an ordered list of lines, so that saving keeps the order of sections and
 * keys. Loading fixes the encoding mode first, since the hashing of names, the comment rule and
 * the minimum line length depend on it, then splits the data into lines and sorts each into
 * section header, key line or nothing. Getters and setters look a key up by two hashes, and a
 * value is cut out of the stored line text. Changes stay in memory until a save writes the list
 * out through a temporary file.
 */
#include "common/settings_store.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "common/crc32.h"
#include "common/scratch.h"

namespace {
// In a narrow file "#a=b" is not a comment but a key line named "#a".
bool isCommentStart(char16_t c, bool wide) { return c == u';' || (wide && c == u'#'); }
}  // namespace

uint32_t SettingsStore::hashName(const std::u16string& name) const {
  if (wide_) return rawCrc32Wide(name.data(), name.size());
  // Single-byte names hash as their sign-extended 16-bit form.
  std::u16string widened;
  // Byte 0xE9 hashes as unit 0xFFE9, 0x41 as 0x0041.
  for (char16_t c : name) widened += c >= 0x80 ? char16_t(0xFF00 | c) : c;
  return rawCrc32Wide(widened.data(), widened.size());
}

// Comments, lines without '=' and lines with an empty key are dropped here, so a later save does
// not write them back.
void SettingsStore::parseLine(const std::u16string& content) {
  size_t minimum = wide_ ? 3 : 2;  // shorter lines are dropped
  // The length check also keeps size() - 2 below from wrapping around for a lone "[".
  if (content.size() < minimum || isCommentStart(content[0], wide_)) return;
  if (content.front() == u'[' && content.back() == u']') {
    lines_.push_back({kSection, hashName(content.substr(1, content.size() - 2)), 0, content});
    return;
  }
  // The first '=' splits the line and blanks count: "a = b=c" gives key "a ", valueOffset 3 and
  // value " b=c".
  size_t eq = content.find(u'=');
  if (eq == std::u16string::npos) return;
  uint32_t h = hashName(content.substr(0, eq));
  if (h == 0) return;  // empty key
  lines_.push_back({kKey, h, int(eq + 1), content});
}

bool SettingsStore::load(const char* path) {
  lines_.clear();
  // Set before reading, so path() names the requested file even after a failed load.
  path_ = path ? path : "";
  size_t length = 0;
  char* data = readWholeFile(path, &length);
  if (!data) return false;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(data);
  bool wide = length >= 2 && b[0] == 0xFF && b[1] == 0xFE;
  wide_ = wide;
  // Each unit: two LE bytes in wide mode, one byte otherwise. The buffer is zero padded.
  size_t unitSize = wide ? 2 : 1;
  // An odd last byte of a wide file is left out: 7 bytes give 3 units, the first being the
  // byte-order mark.
  size_t units = length / unitSize;
  auto unitAt = [&](size_t i) -> char16_t {
    if (i >= units) return 0;
    return wide ? char16_t(b[2 * i] | (b[2 * i + 1] << 8)) : char16_t(b[i]);
  };
  size_t i = wide ? 1 : 0;
  // Each round takes one line up to CR or LF, then moves on to the LF; text between a CR and the
  // next LF is dropped. A zero unit ends the file, be it the end of the data or a NUL inside it. A
  // last line without a line end is parsed before the loop breaks.
  for (;;) {
    std::u16string content;
    size_t k = i;
    for (char16_t c; (c = unitAt(k)) && c != u'\r' && c != u'\n'; ++k) content += c;
    if (!content.empty()) parseLine(content);
    while (unitAt(k) && unitAt(k) != u'\n') ++k;
    if (!unitAt(k)) break;
    i = k + 1;
  }
  std::free(data);
  return true;
}

bool SettingsStore::save(const char* path) {
  path_ = path ? path : "";
  // In the same folder, so that rename() stays within one filesystem and replaces the old file in
  // one step.
  std::string temp = path_ + ".new";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  // Goes out as the bytes FF FE, the mark by which load() picks wide mode.
  if (wide_) ok = writeUnit(f, 0xFEFF);
  for (const Line& line : lines_) {
    if (!ok) break;
    if (wide_) {
      ok = writeWideUnits(f, line.text.data(), line.text.size()) && writeWideUnits(f, u"\r\n", 2);
    } else {
      // Reverses the one-unit-per-byte form made by load(): 0x00E9 is written as byte E9.
      std::string narrow(line.text.begin(), line.text.end());
      ok = writeBytes(f, narrow.data(), narrow.size()) && writeBytes(f, "\r\n", 2);
    }
  }
  // On disk before the rename, so that a crash leaves the old or the new file whole.
  if (std::fflush(f) != 0 || fsync(fileno(f)) != 0) ok = false;
  if (std::fclose(f) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

// Searches the first section whose hash matches and stops at the next header, so a repeated
// section further down is not seen, and the first of two equal keys wins. Key lines before the
// first header cannot be found.
std::list<SettingsStore::Line>::const_iterator SettingsStore::find(uint32_t section,
                                                                   uint32_t key) const {
  bool inside = false;
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (it->kind == kSection) {
      if (inside) break;
      inside = it->hash == section;
    } else if (inside && it->hash == key) {
      return it;
    }
  }
  return lines_.end();
}

// In a narrow store, bytes above 0x80 come out as '?'; getNarrowText returns them unchanged.
WChar* SettingsStore::getWideText(const WChar* section, const WChar* key) const {
  auto it = find(nameHash(section), nameHash(key));
  if (it == lines_.end()) return nullptr;
  std::u16string value = it->text.substr(it->valueOffset);
  if (!wide_)
    for (char16_t& c : value)
      if (c > 0x80) c = u'?';
  return wideDupN(value.data(), value.size());
}

char* SettingsStore::getNarrowText(const WChar* section, const WChar* key) const {
  auto it = find(nameHash(section), nameHash(key));
  if (it == lines_.end()) return nullptr;
  std::u16string value = it->text.substr(it->valueOffset);
  std::string narrow;
  for (char16_t c : value) narrow += (wide_ && c >= 0x80) ? '?' : char(c);
  return narrowDupN(narrow.data(), narrow.size());
}

// Text after the number is ignored ("42px" gives 42), but "true" and "false" must be the whole
// value: they are compared with the untrimmed text, so " true" is refused.
bool SettingsStore::getInt(const WChar* section, const WChar* key, int* out) const {
  NarrowPtr value(getNarrowText(section, key));
  if (!value) return false;
  const char* p = value.get();
  const char* q = p;
  while (*q == ' ' || *q == '\t' || *q == '\r' || *q == '\n') ++q;
  const char* d = q;
  if (*d == '+' || *d == '-') ++d;
  if (*d >= '0' && *d <= '9') {
    long long v = std::strtoll(q, nullptr, 10);
    // Clamps to the int range: 3000000000 becomes 2147483647.
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    *out = int(v);
    return true;
  }
  if (strcasecmp(p, "true") == 0) { *out = 1; return true; }
  if (strcasecmp(p, "false") == 0) { *out = 0; return true; }
  return false;
}

bool SettingsStore::setWideText(const WChar* section, const WChar* key, const WChar* value,
                                size_t length) {
  std::u16string k(key), v(value, length);
  if (!wide_) {
    for (char16_t& c : k) if (c >= 0x80) c = u'?';
    for (char16_t& c : v) if (c >= 0x80) c = u'?';
  }
  // valueOffset is the key length plus one for the '=': key "port" gives 5.
  Line line{kKey, hashName(k), int(k.size() + 1), k + u"=" + v};
  uint32_t sectionHash = nameHash(section);
  auto it = find(sectionHash, nameHash(key));
  if (it != lines_.end()) {
    // erase() returns the line after the old one, so inserting before it keeps the key's place in
    // the file.
    auto pos = lines_.erase(it);
    lines_.insert(pos, std::move(line));
    return true;
  }
  // The key is new, but its section may exist. The line must go into the first matching section,
  // the one find() searches, and lands before the next header or at the end of the list.
  for (auto s = lines_.begin(); s != lines_.end(); ++s) {
    if (s->kind != kSection || s->hash != sectionHash) continue;
    auto next = std::next(s);
    while (next != lines_.end() && next->kind != kSection) ++next;
    lines_.insert(next, std::move(line));
    return true;
  }
  std::u16string name(section);
  // Header first, so that find() meets the key inside its section.
  lines_.push_back({kSection, hashName(name), 0, u"[" + name + u"]"});
  lines_.push_back(std::move(line));
  return true;
}

// Unlike load(), which keeps 8-bit bytes, this turns bytes above 0x80 into '?' before they are
// stored.
bool SettingsStore::setNarrowText(const WChar* section, const WChar* key, const char* value,
                                  size_t length) {
  std::u16string wide;
  for (size_t i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(value[i]);
    wide += b <= 0x80 ? char16_t(b) : u'?';
  }
  return setWideText(section, key, wide.c_str(), wide.size());
}

bool SettingsStore::setInt(const WChar* section, const WChar* key, int value) {
  // Fits the longest int, "-2147483648": 11 characters and the NUL.
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", value);
  return setNarrowText(section, key, buf, size_t(n));
}

// The fallback stands in for a key that is not found; a key with an empty value gives an empty
// string.
std::string SettingsStore::text(const char* key, const char* fallback) const {
  std::u16string k = toU16(key);
  NarrowPtr v(getNarrowText(kGeneric, k.c_str()));
  return v ? std::string(v.get()) : std::string(fallback);
}

// Falls back for a missing key and also for a value that getInt cannot read.
int SettingsStore::integer(const char* key, int fallback) const {
  std::u16string k = toU16(key);
  int v = fallback;
  return getInt(kGeneric, k.c_str(), &v) ? v : fallback;
}

void SettingsStore::overlay(const SettingsStore& other) {
  std::u16string section;
  // Key lines ahead of the first header belong to no section and are passed over.
  bool inSection = false;
  for (const Line& line : other.lines_) {
    if (line.kind == kSection) {
      section = line.text.substr(1, line.text.size() - 2);
      inSection = true;
    } else if (inSection) {
      // valueOffset - 1 is the index of the '=': "ab=1" has offset 3 and key "ab".
      std::u16string key = line.text.substr(0, size_t(line.valueOffset - 1));
      std::u16string value = line.text.substr(size_t(line.valueOffset));
      setWideText(section.c_str(), key.c_str(), value.data(), value.size());
    }
  }
}

// Leaves out the byte-order mark that save() puts before the lines of a wide store.
std::u16string SettingsStore::dump() const {
  std::u16string all;
  for (const Line& line : lines_) all += line.text + u"\r\n";
  return all;
}
