#include "mq/core/url_resolve.h"

#include <string>
#include "common/ascii.h"

namespace {

constexpr size_t kHostStart = 8;  // first index at which a '/' may end "scheme://host"

bool startsWith(const std::u16string& s, const char16_t* prefix) {
  return s.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

bool startsWithIgnoringCase(const std::u16string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || wlowerUnit(s[i]) != WChar(prefix[i])) return false;
  return true;
}

WChar* copyOf(const std::u16string& s) { return wideDupN(s.data(), s.size()); }

}  // namespace

WChar* resolveUrl(const WChar* base, const WChar* reference) {
  if (!reference) return nullptr;
  size_t start = 0;
  while (reference[start] && isHtmlSpace(reference[start])) ++start;
  if (!reference[start]) return nullptr;
  size_t end = wlen(reference);
  while (end > start && reference[end - 1] <= 32) --end;
  std::u16string ref(reference + start, end - start);

  if (startsWithIgnoringCase(ref, "javascript:")) return copyOf(ref);
  if (startsWith(ref, u"http://") || startsWith(ref, u"https://")) {
    size_t afterSlashes = ref.find(u"//") + 2;
    if (ref.find(u'/', afterSlashes) == std::u16string::npos) ref += u'/';
    return copyOf(ref);
  }
  if (!base || !*base) return nullptr;
  std::u16string b(base);
  if (startsWith(ref, u"./")) ref.erase(0, 2);
  if (b.size() <= kHostStart) return nullptr;
  size_t cut;
  if (startsWith(ref, u"/")) {
    cut = b.find(u'/', kHostStart);
    if (cut == std::u16string::npos) return nullptr;
  } else {
    cut = b.rfind(u'/');
    if (cut == std::u16string::npos || cut < kHostStart) return nullptr;
    ++cut;
  }
  return copyOf(b.substr(0, cut) + ref);
}
