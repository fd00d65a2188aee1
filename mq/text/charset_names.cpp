/*
 * Turns charset names into row numbers of one constant table and reads the MIME name and table
 * file from that row. The wide-character charsetIndex narrows its name and defers to the narrow
 * one, and both forms of mimeCharsetName go through charsetIndex, so the matching rules live in a
 * single place.
 */
#include "mq/text/charset_names.h"

#include <strings.h>

#include <cstring>

#include "mq/text/text_limits.h"

namespace {

enum class MailClass { Japanese, SimplifiedChinese, TraditionalChinese, Unicode, Latin };

struct CharsetEntry {
  const char* name;
  const char* tableFile;
  MailClass mail;
};

// charsetIndex returns the row number, so the kCharset constants in the header must point at their
// rows, as 3 does at ISO-2022-JP. A new row in the middle would shift those after it.
const CharsetEntry kCharsets[kCharsetCount] = {
    {"SHIFT_JIS", "charset/sjis.ctb", MailClass::Japanese},
    {"SHIFT-JIS", "charset/sjis.ctb", MailClass::Japanese},
    {"X-SJIS", "charset/sjis.ctb", MailClass::Japanese},
    {"ISO-2022-JP", "charset/iso2022jp.ctb", MailClass::Japanese},
    {"EUC-JP", "charset/eucjp.ctb", MailClass::Japanese},
    {"X-EUC-JP", "charset/eucjp.ctb", MailClass::Japanese},
    {"GB2312", "charset/gb2312.ctb", MailClass::SimplifiedChinese},
    {"BIG5", "charset/big5.ctb", MailClass::TraditionalChinese},
    {"UTF-8", nullptr, MailClass::Unicode},
    {"ISO-8859-1", nullptr, MailClass::Latin},
    {"WINDOWS-1252", nullptr, MailClass::Latin},
};

const char* mimeName(MailClass c) {
  switch (c) {
    case MailClass::Japanese: return "ISO-2022-JP";
    case MailClass::SimplifiedChinese: return "GB2312";
    case MailClass::TraditionalChinese: return "BIG5";
    case MailClass::Unicode: return "UTF-8";
    case MailClass::Latin: break;
  }
  return "ISO-8859-1";
}

// Names longer than any real charset name are unknown.
constexpr size_t kNameLimit = kMaxCharsetNameLength;

}  // namespace

int charsetIndex(const char* name) {
  if (!name || std::strlen(name) > kNameLimit) return -1;
  for (int i = 0; i < kCharsetCount; ++i)
    if (strcasecmp(name, kCharsets[i].name) == 0) return i;
  // "SJIS" would otherwise fall under the "JIS" rule and be read as ISO-2022-JP.
  if (narrowFindTextI(name, "SJIS")) return kCharsetShiftJis;
  // "csISO2022JP" does not contain "JIS", so it needs the first test to reach index 3.
  if (narrowFindTextI(name, "ISO2022JP") || narrowFindTextI(name, "JIS")) return kCharsetIso2022Jp;
  return -1;
}

int charsetIndex(const WChar* name) {
  if (!name) return -1;
  char narrow[kNameLimit + 1];
  size_t n = wlen(name);
  // Must come before the narrowing, which could otherwise run past the buffer; the extra char
  // there is for the NUL.
  if (n > kNameLimit) return -1;
  wideToNarrow(narrow, name, n);
  return charsetIndex(narrow);
}

const char* mimeCharsetName(const char* name) {
  int index = charsetIndex(name);
  return index < 0 ? "ISO-8859-1" : mimeName(kCharsets[index].mail);
}

const char* mimeCharsetName(const WChar* name) {
  int index = charsetIndex(name);
  return index < 0 ? "ISO-8859-1" : mimeName(kCharsets[index].mail);
}

const char* charsetTableFile(int index) {
  return index >= 0 && index < kCharsetCount ? kCharsets[index].tableFile : nullptr;
}
