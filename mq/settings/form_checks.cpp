/*
 * Turns posted text into numbers, flags and ports under strict rules, and words the refusals for
 * the page. The parsers share one contract: on bad text they return false and leave the output
 * untouched, so callers can preset a default. isHostPort rests on parsePortValue, and that on
 * parseNumberValue. refusalLine looks the reason up in kTexts and fills in field and value.
 */
#include "mq/settings/form_checks.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include "common/ascii.h"
#include "mq/settings/template_vars.h"

namespace {
constexpr int kMaxPortNumber = 65535;
constexpr size_t kMaxNumberDigits = 9;  // fits an int with room to spare

bool allDigits(const std::string& s, size_t from) {
  // No characters after from means no number, so "" and a lone "-" fail.
  if (s.size() <= from) return false;
  for (size_t i = from; i < s.size(); i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool isHostChar(char c) { return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; }

struct ReasonText {
  RefusalReason reason;
  const char* english;   // %s: field, %s: value
  const char* japanese;
};

// Both texts of an entry take two %s, field first and value second, because refusalLine passes
// them that way to either one. The order of entries does not matter.
const ReasonText kTexts[] = {
    {RefusalReason::kNotANumber, "%s: \"%s\" is not a number.",
     "%s: 「%s」は数値ではありません。"},
    {RefusalReason::kNotAPort, "%s: %s is not a port number (1 to 65535).",
     "%s: %s はポート番号ではありません（1～65535）。"},
    {RefusalReason::kPortUnusable,
     "%s: port %s cannot be used (another program listens there, or ports below 1024 need "
     "root); the previous port stays.",
     "%s: ポート %s は使用できません（他のプログラムが使用中か、1024 未満のポートには root "
     "権限が必要です）。以前のポートのままです。"},
    {RefusalReason::kNotAFlag, "%s: \"%s\" is neither on (1) nor off (0).",
     "%s: 「%s」はオン（1）でもオフ（0）でもありません。"},
    {RefusalReason::kNotHostPort,
     "%s: \"%s\" is not host:port (a host name or address, a colon, a port 1 to 65535).",
     "%s: 「%s」は ホスト:ポート の形ではありません（ホスト名かアドレス、コロン、ポート "
     "1～65535）。"},
    {RefusalReason::kTooLong, "%s: \"%s\" is too long.", "%s: 「%s」は長すぎます。"},
    {RefusalReason::kNotSaved, "%s: the settings file could not be written (%s).",
     "%s: 設定ファイルに書き込めませんでした（%s）。"},
    {RefusalReason::kNoChoice, "%s: entry %s does not exist.", "%s: 項目 %s はありません。"},
};
}  // namespace

bool parsePortValue(const std::string& text, int* port) {
  int n = 0;
  // parseNumberValue has to come first: it turns down empty text before text[0] is looked at.
  if (!parseNumberValue(text, &n) || text[0] == '-' || n < 1 || n > kMaxPortNumber) return false;
  *port = n;
  return true;
}

bool parseNumberValue(const std::string& text, int* number) {
  size_t from = !text.empty() && text[0] == '-' ? 1 : 0;
  // Leading zeros count towards the limit: "0000000080" has ten digits and fails, though its value
  // is small.
  if (!allDigits(text, from) || text.size() - from > kMaxNumberDigits) return false;
  int n = 0;
  for (size_t i = from; i < text.size(); i++) n = n * 10 + (text[i] - '0');
  *number = from ? -n : n;
  return true;
}

bool parseFlagValue(const std::string& text, int* flag) {
  if (text == "0" || strcasecmp(text.c_str(), "false") == 0) *flag = 0;
  else if (text == "1" || strcasecmp(text.c_str(), "true") == 0) *flag = 1;
  else return false;
  return true;
}

bool isHostPort(const std::string& text) {
  // The split is at the first colon, so "a:1:2" leaves "1:2" as the port, which fails the digit
  // test.
  size_t colon = text.find(':');
  if (colon == 0 || colon == std::string::npos) return false;
  for (size_t i = 0; i < colon; i++)
    if (!isHostChar(text[i])) return false;
  int port = 0;
  return parsePortValue(text.substr(colon + 1), &port);
}

std::string refusalLine(const FormRefusal& refusal, const char* language) {
  bool japanese = language && std::strcmp(language, "ja") == 0;
  for (const ReasonText& t : kTexts) {
    if (t.reason != refusal.reason) continue;
    const char* format = japanese ? t.japanese : t.english;
    std::string field = htmlEscape(refusal.field), value = htmlEscape(refusal.value);
    // This call only measures; the second one writes, and its terminating null lands on the one
    // the string keeps past its end.
    int n = std::snprintf(nullptr, 0, format, field.c_str(), value.c_str());
    std::string out(size_t(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, field.c_str(), value.c_str());
    return out;
  }
  // Reached for a reason that has no entry in kTexts.
  return htmlEscape(refusal.field);
}
