// Member path walk: name, ".name", "[digits]", "['text']".
#include "mq/script/js_path.h"

#include "common/crc32.h"

namespace {

// Seed 0 and no length or terminator in the hash, so a slice of the path hashes like the same text
// standing alone.
uint32_t hashUnits(const WChar* s, size_t n) { return rawCrc32Wide(s, n, 0); }

bool fail(JSPathResult* out, const JSPathResult& r) {
  if (out) *out = r;
  return false;
}

}  // namespace

// A name is looked up only when a dot, a bracket or the end closes it. The parent and key are
// noted before each look-up, so a failed walk still tells where it stopped. For forms[0].name, "["
// looks up forms, "]" takes element 0, and the end looks up name.
bool lookupPath(JSNode* root, const WChar* path, JSPathResult* out) {
  JSPathResult r;
  if (!root || !path || !path[0]) return fail(out, r);
  JSNode* cur = root;
  size_t i = 0, nameStart = 0, nameLen = 0;
  bool inBracket = false, haveDigits = false;
  int64_t index = 0;
  while (path[i]) {
    WChar c = path[i];
    if (!inBracket) {
      if (c == u'.' || c == u'[') {
        // No name is pending after "]", so the dot in [0].name is simply passed over.
        if (nameLen) {
          r.parent = cur;
          r.byName = true;
          r.hash = hashUnits(path + nameStart, nameLen);
          cur = findByName(cur, r.hash);
          if (!cur) return fail(out, r);
          nameLen = 0;
        }
        if (c == u'[') {
          inBracket = true;
          haveDigits = false;
          index = 0;
        }
      } else {
        if (nameLen == 0) nameStart = i;
        nameLen++;
      }
      i++;
      continue;
    }
    if (c >= u'0' && c <= u'9') {
      index = index * 10 + (c - u'0');
      // Checked after each digit, so the 64-bit index never grows beyond ten times INT32_MAX plus
      // 9.
      if (index > INT32_MAX) return fail(out, r);
      haveDigits = true;
      i++;
    } else if ((c == u'\'' || c == u'"') && !haveDigits) {
      size_t j = i + 1;
      while (path[j] && path[j] != c) j++;
      // The text ends at the first matching quote, without escapes, and "]" must follow directly.
      // Dots and brackets inside it belong to the key.
      if (!path[j] || path[j + 1] != u']') return fail(out, r);
      r.parent = cur;
      r.byName = true;
      r.hash = hashUnits(path + i + 1, j - i - 1);
      r.index = kIndexNone;
      cur = findByName(cur, r.hash);
      if (!cur) return fail(out, r);
      inBracket = false;
      i = j + 2;
    } else if (c == u']' && haveDigits) {
      r.parent = cur;
      r.byName = false;
      r.hash = 0;
      r.index = int32_t(index);
      inBracket = false;
      i++;
      JSNode* element = findByIndex(cur, r.index);
      if (!element) {
        r.walked = path[i] == 0;   // a missing last element may be created
        return fail(out, r);
      }
      cur = element;
    } else {
      return fail(out, r);
    }
  }
  if (inBracket) return fail(out, r);
  if (nameLen) {
    r.parent = cur;
    r.byName = true;
    r.hash = hashUnits(path + nameStart, nameLen);
    r.index = kIndexNone;
    r.node = findByName(cur, r.hash);
  } else {
    // A path such as "." holds no key at all, so there is no parent to report.
    if (!r.parent) return fail(out, r);
    r.node = cur;
  }
  r.walked = true;
  if (out) *out = r;
  return r.node != nullptr;
}

bool setPath(JSNode* root, const WChar* path, JSNode* node) {
  JSPathResult r;
  // The return value is ignored because a missing last member is the normal case when storing;
  // walked and parent decide.
  lookupPath(root, path, &r);
  if (!r.walked || !r.parent) return false;
  if (r.byName) return setMember(r.parent, kIndexNone, r.hash, node);
  return setMember(r.parent, r.index, 0, node);
}
