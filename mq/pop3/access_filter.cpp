/*
 * Keeps an ordered list of text rules and decides by them whether an address or host name is
 * accepted. Text from a file or from the caller is cut into lines keeping bytes 0x21 to 0x7F;
 * decide walks them in order, splits each into decision and pattern, and compares the pattern as
 * an address range or a wildcard. The list and the default policy are shared under the GlobalLock,
 * which one thread must be able to take repeatedly: replaceRules calls loadRules, which calls
 * setRulesFromText, each locking again.
 */
#include "mq/pop3/access_filter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/global_lock.h"
#include "mq/core/file_names.h"
#include "mq/pop3/pop3_limits.h"

namespace {

std::vector<std::string> gRules;   // empty means absent
bool gDefaultAccept = false;

bool keptByte(unsigned char c) { return c > 0x20 && c < 0x80; }

const char* filterPath(const char* path) { return path ? path : kFilterFileName; }

// Reads one decimal number of 0..255; advances p.
bool readOctet(const char*& p, uint32_t* out) {
  if (*p < '0' || *p > '9') return false;
  uint32_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + uint32_t(*p - '0');
    // Checked at each digit, so a long run of digits stops here before v can overflow.
    if (v > 255) return false;
    ++p;
  }
  *out = v;
  return true;
}

// Four dot-separated numbers at p; advances p past them.
bool readAddress(const char*& p, uint32_t* out) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && *p++ != '.') return false;
    uint32_t octet;
    if (!readOctet(p, &octet)) return false;
    value = (value << 8) | octet;
  }
  *out = value;
  return true;
}

// "a.b.c.d" or "p" (1..32) making up the whole text after the slash.
bool readMask(const char* p, uint32_t* mask) {
  const char* q = p;
  // Tried on a copy of p, so that "24", which fails here for want of a dot, is read again from its
  // start as a prefix length.
  if (readAddress(q, mask) && *q == 0) return true;
  if (*p < '0' || *p > '9') return false;
  int bits = 0;
  while (*p >= '0' && *p <= '9') {
    bits = bits * 10 + (*p - '0');
    if (bits > 32) return false;
    ++p;
  }
  // A length of 24 gives ~0x000000FF, which is 0xFFFFFF00; 32 is handled apart because shifting a
  // 32-bit value by 32 is undefined.
  if (*p != 0 || bits < 1) return false;
  *mask = bits == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> bits);
  return true;
}

bool rangeMatches(const std::string& pattern, uint32_t address) {
  const char* p = pattern.c_str();
  uint32_t network, mask;
  if (!readAddress(p, &network) || *p != '/') return false;
  if (!readMask(p + 1, &mask)) return false;
  return (address & mask) == network;   // the network is compared as written
}

// The decision of one rule: 1 accept, 0 deny, -1 not a rule; pattern set after prefix.
int ruleKind(const std::string& rule, std::string* pattern) {
  if (strncasecmp(rule.c_str(), "accept-", 7) == 0) {
    *pattern = rule.substr(7);
    return 1;
  }
  if (strncasecmp(rule.c_str(), "deny-", 5) == 0) {
    *pattern = rule.substr(5);
    return 0;
  }
  return -1;
}

bool readFile(const char* path, std::string* content) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char block[4096];
  size_t n;
  bool ok = true;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    if (content->size() + n > kMaxFilterFileBytes) {
      ok = false;
      break;
    }
    content->append(block, n);
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

}  // namespace

namespace AccessFilter {

void setRulesFromText(const char* text, size_t length) {
  GlobalLockGuard lock;
  gRules.clear();
  std::string rule;
  for (size_t i = 0; i <= length; ++i) {
    // The extra step at i == length closes a last line that has no line feed, without reading
    // text[length].
    if (i == length || text[i] == '\n') {
      if (!rule.empty()) gRules.push_back(rule);
      rule.clear();
    } else if (keptByte((unsigned char)text[i])) {
      rule.push_back(text[i]);
    }
  }
}

void clearRules() {
  GlobalLockGuard lock;
  gRules.clear();
}

bool loadRules(const char* path) {
  GlobalLockGuard lock;
  gRules.clear();
  std::string content;
  if (!readFile(filterPath(path), &content)) return false;
  setRulesFromText(content.data(), content.size());
  return !gRules.empty();
}

bool replaceRules(const char* text, const char* path) {
  GlobalLockGuard lock;
  std::string out;
  bool lineHasByte = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') {
      if (lineHasByte) out += "\r\n";
      lineHasByte = false;
    } else if (keptByte((unsigned char)*p)) {
      out.push_back(*p);
      lineHasByte = true;
    }
  }
  // Written beside the old file and renamed over it, so a failed write keeps the rules.
  std::string target = filterPath(path);
  std::string temporary = target + ".tmp";
  FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose stands first so that the file is closed even after a short write; its result also
  // reports buffered data that could not be written.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  loadRules(path);
  return true;
}

void setDefaultPolicy(bool accept) {
  GlobalLockGuard lock;
  gDefaultAccept = accept;
}

bool defaultPolicy() {
  GlobalLockGuard lock;
  return gDefaultAccept;
}

bool decide(const char* text) {
  GlobalLockGuard lock;
  if (!text) return gDefaultAccept;
  uint32_t address = 0;
  const char* p = text;
  bool isAddress = readAddress(p, &address);
  std::string pattern;
  for (const std::string& rule : gRules) {
    int kind = ruleKind(rule, &pattern);
    // Lines with neither prefix stay in the list but decide nothing.
    if (kind < 0) continue;
    bool matches;
    if (pattern.find('/') != std::string::npos) {
      matches = isAddress && rangeMatches(pattern, address);
    } else {
      matches = wildcardMatch(pattern.c_str(), text);
    }
    if (matches) return kind == 1;
  }
  return gDefaultAccept;
}

std::vector<std::string> rules() {
  GlobalLockGuard lock;
  return gRules;
}

bool wildcardMatch(const char* p, const char* t) {
  for (;;) {
    if (*t == 0) {
      while (*p == '*') ++p;
      return *p == 0;
    }
    if (*p == 0) return false;
    if (*p == '*') {
      int skip = 0;
      // Question marks among the stars are counted, and each takes one character before the
      // search: for "a*?c" on "abbc" the first b is taken, the second passed over, and c matches.
      while (*p == '*' || *p == '?') {
        if (*p == '?') ++skip;
        ++p;
      }
      if (*p == 0) return true;
      char c = *p;
      for (;;) {
        if (*t == 0) return false;
        if (skip > 0) {
          --skip;
          ++t;
        } else if (*t != c) {
          ++t;
        } else {
          break;
        }
      }
      ++p;
      ++t;
      continue;
    }
    if (*p != '?' && *p != *t) return false;
    ++p;
    ++t;
  }
}

}  // namespace AccessFilter
