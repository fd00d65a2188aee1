/*
 * Cuts tokens out of header and cookie text and compares text without regard to ASCII case,
 * independent of the locale. charsetToken builds on headerToken, and findNoCase tries startsNoCase
 * at each position.
 */
#include "pgf/tokens.h"

#include <cstring>

namespace pgf {

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
}  // namespace

bool headerToken(const char* text, std::string* out) {
  if (!text || !*text) return false;
  char quote = 0;
  if (*text == '"' || *text == '\'') quote = *text++;
  const char* end = text;
  for (; *end; ++end) {
    char c = *end;
    if (c == ',' || c == ';') break;
    // Only the quote that did not open the token is ordinary text: "it's" in double quotes yields
    // it's.
    if (c == '\'' && quote != '"') break;
    if (c == '"' && quote != '\'') break;
  }
  out->assign(text, size_t(end - text));
  return true;
}

std::string cookieToken(const char* text) {
  char quote = 0;
  if (*text == '"' || *text == '\'') quote = *text++;
  const char* end = text;
  while (*end && *end != ';' && !(quote && *end == quote)) ++end;
  return std::string(text, size_t(end - text));
}

const char* findNoCase(const char* haystack, const char* needle) {
  size_t n = std::strlen(needle);
  for (const char* p = haystack; *p; ++p)
    if (startsNoCase(p, needle)) return p;
  // Reached with an empty needle only when the haystack is empty too.
  return n == 0 ? haystack : nullptr;
}

bool startsNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++prefix, ++text)
    if (!*text || lower(*text) != lower(*prefix)) return false;
  return true;
}

std::string charsetToken(const char* text) {
  std::string token;
  if (!headerToken(text, &token)) return token;
  // "UTF-8 " becomes "utf-8".
  for (char& c : token) c = lower(c);
  while (!token.empty() && static_cast<unsigned char>(token.back()) <= 32) token.pop_back();
  return token;
}

}  // namespace pgf
