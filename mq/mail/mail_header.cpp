/*
 * Turns page text into mail header fields and sends them to a MailWriter. writeHeader checks the
 * name and has collectLines cut the text into trimmed ranges before it writes anything;
 * writeLineText then puts out each range, passing runs with non-ASCII characters to writeWideSpan
 * and the rest to writeText. A failed write stops the field and comes back as false, possibly with
 * part of the field already written. addressPart stands apart and only locates a range inside its
 * input.
 */
#include "mq/mail/mail_header.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/ascii.h"
#include "mq/mail/mail_limits.h"
#include "mq/mail/mail_writer.h"
#include "mq/mail/web_date.h"

namespace {

bool isWide(WChar c) { return c >= 0x80; }
// Characters that would break a header line where they stand.
bool breaksLine(WChar c) {
  return (c < 32 && c != '\t') || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

struct Line {
  size_t begin, end;
};

// The lines of the field: split at line feeds, trimmed, ending at the first empty one.
size_t collectLines(const WChar* text, size_t count, Line* lines, size_t capacity) {
  size_t n = 0, i = 0;
  while (i < count && n < capacity) {
    size_t stop = i;
    while (stop < count && text[stop] != '\n') ++stop;
    size_t b = i, e = stop;
    while (b < e && isControlOrSpace(text[b])) ++b;
    while (e > b && isControlOrSpace(text[e - 1])) --e;
    // A text of "a", an empty line and "b" gives only "a"; a blank first line gives 0 lines, which
    // makes writeHeader return false.
    if (b == e) break;
    if (e - b > kMaxHeaderLineUnits) e = b + kMaxHeaderLineUnits;
    lines[n++] = {b, e};
    i = stop + 1;
  }
  return n;
}

// A run of units with non-ASCII ones as encoded words of bounded size, folded between.
bool writeWideSpan(MailWriter* w, const WChar* s, size_t length) {
  size_t done = 0;
  while (done < length) {
    size_t take = std::min(kEncodedWordUnits, length - done);
    // A high surrogate in last place moves to the next word with its partner. This needs
    // kEncodedWordUnits to be at least 2: with 1, take would drop to 0 and the loop would never
    // advance.
    if (done + take < length && s[done + take - 1] >= 0xD800 && s[done + take - 1] < 0xDC00)
      --take;  // keep a surrogate pair in one word
    if (done && !writeLiteral(w, "\r\n ")) return false;
    if (!writeWord(w, s + done, take)) return false;
    done += take;
  }
  return true;
}

// One line: words holding non-ASCII characters (with the blanks between neighbouring
// ones) go out as encoded words, the rest as plain text.
bool writeLineText(MailWriter* w, const WChar* s, size_t length) {
  std::u16string line(s, length);
  // Replacing comes before the split into words, so 0x85 or 0x2028 acts as a blank and is not
  // taken for a non-ASCII character.
  for (WChar& c : line)
    if (breaksLine(c)) c = ' ';
  size_t i = 0, plainStart = 0, n = line.size();
  while (i < n) {
    if (isSpaceOrTab(line[i])) { ++i; continue; }
    size_t wordEnd = i;
    bool wide = false;
    while (wordEnd < n && !isSpaceOrTab(line[wordEnd])) wide |= isWide(line[wordEnd++]);
    if (!wide) { i = wordEnd; continue; }
    // Extend over following wide words separated only by blanks.
    size_t spanEnd = wordEnd, j = wordEnd;
    // Mail readers drop the blanks between neighbouring encoded words, so blanks that must survive
    // have to go inside the span. In "Re: ä ö x" the span is "ä ö", while "Re: " and " x" stay
    // plain.
    while (j < n) {
      size_t k = j;
      while (k < n && isSpaceOrTab(line[k])) ++k;
      size_t e = k;
      bool nextWide = false;
      while (e < n && !isSpaceOrTab(line[e])) nextWide |= isWide(line[e++]);
      if (k == j || !nextWide) break;
      spanEnd = j = e;
    }
    if (!writeText(w, line.data() + plainStart, i - plainStart)) return false;
    if (!writeWideSpan(w, line.data() + i, spanEnd - i)) return false;
    plainStart = i = spanEnd;
  }
  return writeText(w, line.data() + plainStart, n - plainStart);
}

bool isDomainUnit(WChar c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '>';
}

}  // namespace

bool isHeaderName(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (*p <= 32 || *p >= 127 || *p == ':') return false;
  return true;
}

bool writeHeader(MailWriter* w, const char* name, const WChar* text, size_t count) {
  if (!text || !count || (name && !isHeaderName(name))) return false;
  // Lines after the 64th are dropped without an error.
  constexpr size_t kMaxLines = 64;
  Line lines[kMaxLines];
  size_t n = collectLines(text, count, lines, kMaxLines);
  if (!n) return false;
  bool ok = name ? writeLiteral(w, name) && writeLiteral(w, ": ") : writeLiteral(w, "\t");
  for (size_t i = 0; ok && i < n; ++i) {
    // The leading tab marks the line as a continuation; without it the text would be read as a
    // field of its own.
    if (i) ok = writeLiteral(w, "\t");
    ok = ok && writeLineText(w, text + lines[i].begin, lines[i].end - lines[i].begin) &&
         writeLiteral(w, "\r\n");
  }
  return ok;
}

bool writeHeader(MailWriter* w, const char* name, const WChar* text) {
  return text && writeHeader(w, name, text, wlen(text));
}

bool writeDateHeader(MailWriter* w, const struct tm& time, int zone) {
  return writeLiteral(w, formatDateHeader(time, zone).c_str());
}

bool addressPart(const WChar* text, size_t* start, size_t* length) {
  if (!text) return false;
  size_t b = 0;
  while (text[b] && isControlOrSpace(text[b])) ++b;
  size_t at = size_t(-1);
  for (size_t i = b; text[i]; ++i)
    if (text[i] == '@') at = i;
  if (at == size_t(-1)) return false;
  size_t e = at + 1;
  while (text[e] && isDomainUnit(text[e])) ++e;
  *start = b;
  *length = e - b;
  return true;
}
