// Small helpers shared by the link and form actions.
#pragma once
#include "common/wstring.h"

constexpr size_t kJavascriptPrefixUnits = 11;  // "javascript:"

inline bool isJavascriptUrl(const WChar* text) {
  return wcompareNI(text, u"javascript:", kJavascriptPrefixUnits) == 0;
}

// An event handler's script: leading blanks and a "JavaScript:" label dropped.
inline const WChar* handlerScript(const WChar* text) {
  while (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n') ++text;
  return isJavascriptUrl(text) ? text + kJavascriptPrefixUnits : text;
}
