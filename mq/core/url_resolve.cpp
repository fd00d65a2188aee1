#include "mq/core/url_resolve.h"

#include <string>
#include <vector>
#include "common/ascii.h"

namespace {

using Text = std::u16string;

// The parts of a URL or reference; absent parts differ from empty ones.
struct UrlParts {
  Text scheme;               // lower case; empty: a relative reference
  bool hasAuthority = false;
  Text authority;
  Text path;
  bool hasQuery = false;
  Text query;
  bool hasFragment = false;
  Text fragment;
};

// Schemes whose URLs always have a host and a path, where browsers read '\' as '/'.
bool isHierarchicalScheme(const Text& scheme) {
  return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

Text lowered(Text s) {
  for (WChar& c : s) c = wlowerUnit(c);
  return s;
}

// The length of a leading "scheme:" without its colon; 0 without one.
size_t schemeLength(const Text& s) {
  if (s.empty() || !isAsciiLetter(s[0])) return 0;
  for (size_t i = 1; i < s.size(); ++i) {
    WChar c = s[i];
    if (c == u':') return i;
    if (!isAsciiAlnum(c) && c != u'+' && c != u'-' && c != u'.') return 0;
  }
  return 0;
}

// Leading and trailing controls and spaces go, and so do tabs and line breaks inside.
Text cleaned(const WChar* reference) {
  Text out;
  size_t start = 0, end = wlen(reference);
  while (start < end && reference[start] <= 32) ++start;
  while (end > start && reference[end - 1] <= 32) --end;
  for (size_t i = start; i < end; ++i)
    if (reference[i] != u'\t' && reference[i] != u'\n' && reference[i] != u'\r')
      out += reference[i];
  return out;
}

// '\' before the query counts as '/'.
void slashBackslashes(Text* s) {
  for (WChar& c : *s) {
    if (c == u'?' || c == u'#') return;
    if (c == u'\\') c = u'/';
  }
}

// Authority, path, query and fragment of what follows the scheme (if any).
void splitRest(const Text& s, size_t at, bool hierarchical, UrlParts* p) {
  size_t slashes = 0;
  while (at + slashes < s.size() && s[at + slashes] == u'/') ++slashes;
  if (slashes >= 2) {
    // Extra slashes before a host are skipped where the host is never empty.
    at += hierarchical ? slashes : 2;
    size_t end = s.find_first_of(u"/?#", at);
    if (end == Text::npos) end = s.size();
    p->hasAuthority = true;
    p->authority = s.substr(at, end - at);
    at = end;
  }
  size_t pathEnd = s.find_first_of(u"?#", at);
  if (pathEnd == Text::npos) pathEnd = s.size();
  p->path = s.substr(at, pathEnd - at);
  at = pathEnd;
  if (at < s.size() && s[at] == u'?') {
    size_t end = s.find(u'#', at);
    if (end == Text::npos) end = s.size();
    p->hasQuery = true;
    p->query = s.substr(at + 1, end - at - 1);
    at = end;
  }
  if (at < s.size() && s[at] == u'#') {
    p->hasFragment = true;
    p->fragment = s.substr(at + 1);
  }
}

UrlParts parseUrl(const Text& s, size_t schemeChars) {
  UrlParts p;
  p.scheme = lowered(s.substr(0, schemeChars));
  splitRest(s, schemeChars ? schemeChars + 1 : 0, isHierarchicalScheme(p.scheme), &p);
  return p;
}

// The path of a relative reference joined to the base's folder.
Text mergedPath(const UrlParts& base, const Text& path) {
  if (base.hasAuthority && base.path.empty()) return u"/" + path;
  size_t slash = base.path.rfind(u'/');
  return slash == Text::npos ? path : base.path.substr(0, slash + 1) + path;
}

// The target of a reference without a scheme.
UrlParts joined(const UrlParts& base, const UrlParts& ref) {
  UrlParts t = ref;
  t.scheme = base.scheme;
  if (ref.hasAuthority) {
    t.path = removeDotSegments(ref.path);
    return t;
  }
  t.hasAuthority = base.hasAuthority;
  t.authority = base.authority;
  if (ref.path.empty()) {
    t.path = base.path;
    if (!ref.hasQuery) {
      t.hasQuery = base.hasQuery;
      t.query = base.query;
    }
    return t;
  }
  t.path = removeDotSegments(ref.path[0] == u'/' ? ref.path : mergedPath(base, ref.path));
  return t;
}

const WChar* defaultPort(const Text& scheme) {
  if (scheme == u"http") return u"80";
  if (scheme == u"https") return u"443";
  return u"21";
}

// Host names are case-insensitive and browsers write them in lower case, without the
// scheme's own port.
void canonicalHost(const Text& scheme, Text* authority) {
  size_t at = authority->rfind(u'@');
  size_t i = at == Text::npos ? 0 : at + 1;
  for (; i < authority->size() && (*authority)[i] != u':'; ++i)
    (*authority)[i] = wlowerUnit((*authority)[i]);
  if (i < authority->size() && authority->compare(i + 1, Text::npos, defaultPort(scheme)) == 0)
    authority->resize(i);
}

Text written(const UrlParts& p) {
  Text out = p.scheme + u':';
  if (p.hasAuthority) out += u"//" + p.authority;
  out += p.path;
  if (p.hasQuery) out += u'?' + p.query;
  if (p.hasFragment) out += u'#' + p.fragment;
  return out;
}

// Null for a hierarchical URL without a host; its empty path reads as "/".
WChar* finished(UrlParts p) {
  if (isHierarchicalScheme(p.scheme)) {
    canonicalHost(p.scheme, &p.authority);
    if (!p.hasAuthority || p.authority.empty()) return nullptr;
    if (p.path.empty()) p.path = u"/";
  }
  Text out = written(p);
  return wideDupN(out.data(), out.size());
}

bool usableBase(const UrlParts& base) {
  bool rootedPath = !base.path.empty() && base.path[0] == u'/';
  return !base.scheme.empty() && (base.hasAuthority || rootedPath);
}

// "http:g" on an http page is relative to it, and "http:host/x" elsewhere names the host.
WChar* resolveSchemeOnly(const UrlParts* base, Text ref, size_t schemeChars) {
  Text scheme = lowered(ref.substr(0, schemeChars));
  Text rest = ref.substr(schemeChars + 1);
  if (base && base->scheme == scheme) return finished(joined(*base, parseUrl(rest, 0)));
  size_t slashes = 0;
  while (slashes < rest.size() && rest[slashes] == u'/') ++slashes;
  return finished(parseUrl(scheme + u"://" + rest.substr(slashes), schemeChars));
}

}  // namespace

std::u16string removeDotSegments(const std::u16string& path) {
  bool absolute = !path.empty() && path[0] == u'/';
  std::vector<Text> kept;
  bool endsInFolder = false;
  size_t at = absolute ? 1 : 0;
  while (at <= path.size()) {
    size_t end = path.find(u'/', at);
    if (end == Text::npos) end = path.size();
    Text segment = path.substr(at, end - at);
    bool last = end == path.size();
    if (segment == u"..") {
      if (!kept.empty()) kept.pop_back();
      endsInFolder = last;
    } else if (segment == u".") {
      endsInFolder = last;
    } else {
      kept.push_back(std::move(segment));
      endsInFolder = false;
    }
    at = end + 1;
  }
  Text out = absolute ? u"/" : u"";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i) out += u'/';
    out += kept[i];
  }
  if (endsInFolder && !kept.empty()) out += u'/';
  return out;
}

WChar* resolveUrl(const WChar* base, const WChar* reference) {
  if (!reference) return nullptr;
  Text trimmed(reference);
  size_t start = 0, end = trimmed.size();
  while (start < end && trimmed[start] <= 32) ++start;
  while (end > start && trimmed[end - 1] <= 32) --end;
  if (start == end) return nullptr;
  trimmed = trimmed.substr(start, end - start);
  size_t schemeChars = schemeLength(trimmed);
  // Script text keeps its line breaks: they may end a comment.
  if (lowered(trimmed.substr(0, schemeChars)) == u"javascript")
    return wideDupN(trimmed.data(), trimmed.size());

  Text ref = cleaned(trimmed.c_str());
  UrlParts baseParts;
  bool haveBase = base && *base;
  if (haveBase) {
    Text b(base);
    baseParts = parseUrl(b, schemeLength(b));
    haveBase = usableBase(baseParts);
  }
  Text scheme = lowered(ref.substr(0, schemeChars));
  bool hierarchical = isHierarchicalScheme(schemeChars ? scheme : baseParts.scheme);
  if (hierarchical) slashBackslashes(&ref);
  if (schemeChars) {
    bool withSlashes = ref.compare(schemeChars + 1, 2, u"//") == 0;
    if (isHierarchicalScheme(scheme) && !withSlashes)
      return resolveSchemeOnly(haveBase ? &baseParts : nullptr, ref, schemeChars);
    UrlParts t = parseUrl(ref, schemeChars);
    t.path = removeDotSegments(t.path);
    return finished(t);
  }
  if (!haveBase) return nullptr;
  return finished(joined(baseParts, parseUrl(ref, 0)));
}
