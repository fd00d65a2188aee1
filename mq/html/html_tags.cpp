/*
 * Maps tag, attribute and entity names to the codes used by the document, and tag and attribute
 * codes back to names. Tags and attributes are found by a linear, case-insensitive scan of tables
 * whose index is the enum value; entities by a case-sensitive binary search. Unknown names give
 * kTagUnknown, kAttrUnknown or 0.
 */
#include "mq/html/html_tags.h"

#include <algorithm>
#include <cstring>

namespace {

// The order must match HtmlTag. The first two entries are names for non-tag nodes, and lookupTag
// starts at kTagA to pass over them.
const char* const kTagNames[kTagCount] = {
    " string ", " comment ",
    "a", "br", "div", "form", "frame", "html", "img", "input", "meta", "noscript",
    "option", "pre", "script", "select", "table", "textarea", "title", "td", "th", "tr",
    "button", "iframe", "h1", "h2", "h3", "h4", "h5", "h6",
    "/a", "/div", "/form", "/html", "/meta", "/noscript", "/option", "/pre", "/script",
    "/select", "/table", "/textarea", "/title", "/td", "/th", "/tr",
    "/button", "/iframe", "/h1", "/h2", "/h3", "/h4", "/h5", "/h6",
    "base"};

const char* const kAttrNames[kAttrCount] = {
    "action", "alt", "checked", "colspan", "content", "encode", "height", "hint", "href",
    "http-equiv", "language", "method", "name", "onclick", "onload", "onsubmit",
    "selected", "src", "text", "type", "value", "width", "disabled", "title", "id", "multiple"};

struct Entity { const char16_t* name; WChar code; };
// Must stay sorted by name in code unit order, or the binary search in lookupEntity misses
// entries.
const Entity kEntities[] = {
#include "html_entities.inc"
};

// ASCII-case-insensitive comparison of 16-bit text with a lower-case ASCII name.
bool sameName(const WChar* s, size_t n, const char* name) {
  // The text carries its own length and need not be terminated, so lengths are compared first.
  if (std::strlen(name) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (wlowerUnit(s[i]) != WChar(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

}  // namespace

// A closing tag is looked up with its slash, as in "/td".
HtmlTag lookupTag(const WChar* name, size_t length) {
  for (int t = kTagA; t < kTagCount; ++t)
    if (sameName(name, length, kTagNames[t])) return HtmlTag(t);
  return kTagUnknown;
}

HtmlAttr lookupAttribute(const WChar* name, size_t length) {
  for (uint32_t a = 0; a < kAttrCount; ++a)
    if (sameName(name, length, kAttrNames[a])) return HtmlAttr(a);
  return kAttrUnknown;
}

const char* tagName(HtmlTag tag) {
  return tag >= 0 && tag < kTagCount ? kTagNames[tag] : "";
}

const char* attributeName(HtmlAttr attr) { return attr < kAttrCount ? kAttrNames[attr] : ""; }

bool isFormControlTag(int8_t tag) {
  return tag == kTagInput || tag == kTagTextarea || tag == kTagSelect || tag == kTagButton;
}

// Relies on the six heading codes being consecutive in HtmlTag.
bool isHeadingTag(int8_t tag) { return tag >= kTagH1 && tag <= kTagH6; }
bool isHeadingEndTag(int8_t tag) { return tag >= kTagEndH1 && tag <= kTagEndH6; }

WChar lookupEntity(const WChar* name, size_t length) {
  std::u16string_view key(name, length);
  auto it = std::lower_bound(std::begin(kEntities), std::end(kEntities), key,
                             [](const Entity& e, std::u16string_view k) { return e.name < k; });
  // lower_bound gives the first name not less than the key, which may be another entity, so
  // equality is checked too.
  if (it == std::end(kEntities) || std::u16string_view(it->name) != key) return 0;
  return it->code;
}
