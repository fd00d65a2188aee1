// The fixed tag and attribute tables of the parser. Names are matched ignoring the
// case of ASCII letters; anything not listed is unknown and skipped.
#pragma once
#include <cstddef>
#include <cstdint>
#include "common/wstring.h"

enum HtmlTag : int8_t {
  kTagUnknown = -1,
  kTagString = 0, kTagComment,
  kTagA, kTagBr, kTagDiv, kTagForm, kTagFrame, kTagHtml, kTagImg, kTagInput, kTagMeta,
  kTagNoscript, kTagOption, kTagPre, kTagScript, kTagSelect, kTagTable, kTagTextarea,
  kTagTitle, kTagTd, kTagTh, kTagTr,
  kTagButton, kTagIframe, kTagH1, kTagH2, kTagH3, kTagH4, kTagH5, kTagH6,
  kTagEndA, kTagEndDiv, kTagEndForm, kTagEndHtml, kTagEndMeta, kTagEndNoscript,
  kTagEndOption, kTagEndPre, kTagEndScript, kTagEndSelect, kTagEndTable, kTagEndTextarea,
  kTagEndTitle, kTagEndTd, kTagEndTh, kTagEndTr,
  kTagEndButton, kTagEndIframe, kTagEndH1, kTagEndH2, kTagEndH3, kTagEndH4, kTagEndH5,
  kTagEndH6,
  kTagBase,
  kTagCount
};

enum HtmlAttr : uint32_t {
  kAttrAction, kAttrAlt, kAttrChecked, kAttrColspan, kAttrContent, kAttrEncode,
  kAttrHeight, kAttrHint, kAttrHref, kAttrHttpEquiv, kAttrLanguage, kAttrMethod,
  kAttrName, kAttrOnclick, kAttrOnload, kAttrOnsubmit, kAttrSelected, kAttrSrc,
  kAttrText, kAttrType, kAttrValue, kAttrWidth,
  kAttrDisabled, kAttrTitle, kAttrId, kAttrMultiple,
  kAttrCount,
  kAttrUnknown = 0xFFFFFFFFu
};

HtmlTag lookupTag(const WChar* name, size_t length);
HtmlAttr lookupAttribute(const WChar* name, size_t length);
const char* tagName(HtmlTag tag);        // " string ", " comment ", "a", "/a", ...
const char* attributeName(HtmlAttr attr);
// Controls a form registers and sends: input, textarea, select and button.
bool isFormControlTag(int8_t tag);
// h1 to h6.
bool isHeadingTag(int8_t tag);
bool isHeadingEndTag(int8_t tag);
// The code point of a named character reference (case-sensitive), 0 when unknown.
WChar lookupEntity(const WChar* name, size_t length);
