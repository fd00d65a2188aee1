/*
 * Prints a time value in one of several fixed layouts and turns date texts back into time values.
 * Printing splits the value into calendar fields, shifted to local time except for the UTC form.
 * Parsing first tries the strict ISO shape directly on the characters; a text of another shape is
 * cut into tokens, which are read left to right into a Parsed, and timeOf then checks the ranges
 * and composes the result. A text that neither path can read ends as NaN.
 */
#include "mq/script/builtins/date_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/date_calendar.h"

namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdayWords[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
constexpr size_t kTextRoom = 96;

struct ZoneWord {
  const char* name;
  int minutes;
};
// Minutes east of UTC, so zones behind it are negative: est at -300 is five hours behind.
constexpr ZoneWord kZoneWords[] = {
  {"gmt", 0},     {"utc", 0},     {"ut", 0},      {"z", 0},       {"est", -300}, {"edt", -240},
  {"cst", -360},  {"cdt", -300},  {"mst", -420},  {"mdt", -360},  {"pst", -480}, {"pdt", -420},
};

std::u16string wide(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// "GMT+0100" for the local offset at t.
void zoneText(double t, char* out, size_t room) {
  int minutes = int(localOffsetAt(t) / kMsPerMinute);
  char sign = minutes < 0 ? '-' : '+';
  // The sign goes first because / and % would both give negative parts: -210 minutes prints as
  // GMT-0330.
  minutes = std::abs(minutes);
  std::snprintf(out, room, "GMT%c%02d%02d", sign, minutes / 60, minutes % 60);
}

}  // namespace

std::u16string formatDate(double t, DateTextForm form) {
  // NaN has to leave here, since converting it to int below is undefined.
  if (std::isnan(t)) return u"Invalid Date";
  double at = form == kUtcText ? t : localTime(t);
  DateFields f = fieldsOf(at);
  int year = int(f.year), month = int(f.month), day = int(f.day);
  int h = int(f.hours), m = int(f.minutes), s = int(f.seconds);
  const char* dayName = kDayNames[int(weekDay(at))];
  char zone[16];
  // Takes the UTC moment t, not the shifted at, because localOffsetAt looks the offset up by UTC
  // time.
  zoneText(t, zone, sizeof zone);
  char text[kTextRoom];
  switch (form) {
    case kDateAndTime:
      std::snprintf(text, sizeof text, "%s %s %02d %04d %02d:%02d:%02d %s", dayName, kShortMonths[month], day,
                    year, h, m, s, zone);
      break;
    case kUtcText:
      std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", dayName, day, kShortMonths[month],
                    year, h, m, s);
      break;
    case kDateOnly:
      std::snprintf(text, sizeof text, "%s %s %02d %04d", dayName, kShortMonths[month], day, year);
      break;
    case kTimeOnly: std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", h, m, s, zone); break;
    case kLocaleText:
      std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", dayName, kShortMonths[month], day, h, m,
                    s, year);
      break;
    case kLocaleDate:
      // The second remainder keeps years before 0 in range: -1 % 100 is -1, which becomes 99.
      std::snprintf(text, sizeof text, "%02d/%02d/%02d", month + 1, day, ((year % 100) + 100) % 100);
      break;
    case kLocaleTime: std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s); break;
  }
  return wide(text);
}

namespace {

enum TokenKind { kNumber, kWord, kPlus, kMinus, kColon, kSlash, kDot, kComma };

struct Token {
  TokenKind kind;
  double value;      // a number's value
  int digits;        // a number's digit count
  // Eleven letters fit, more than the longest name in the tables, so a cut word cannot match by
  // accident.
  char word[12];     // a word in lower case, cut to fit
  // Also true for the first token. On a minus it tells an offset ("2006 -0500") from a date
  // separator ("12-25-2006").
  bool spaceBefore;
};

struct Tokens {
  Token items[kMaxDateTokens];
  int count = 0;
};

bool isDigit(WChar c) { return c >= u'0' && c <= u'9'; }
bool isLetter(WChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool tokenize(const WChar* s, size_t n, Tokens* out) {
  bool space = true;
  for (size_t i = 0; i < n;) {
    WChar c = s[i];
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
      space = true;
      i++;
      continue;
    }
    // Without a closing parenthesis the rest of the text is skipped and i ends past n, which stops
    // the loop.
    if (c == u'(') {   // a zone name in parentheses: "(CET)"
      while (i < n && s[i] != u')') i++;
      i++;
      space = true;
      continue;
    }
    if (out->count == kMaxDateTokens) return false;
    Token& t = out->items[out->count++];
    // Zeroing also ends word with a null, which the letter loop never writes itself.
    t = Token{};
    t.spaceBefore = space;
    space = false;
    if (isDigit(c)) {
      t.kind = kNumber;
      while (i < n && isDigit(s[i]) && t.digits < 9) t.value = t.value * 10 + (s[i++] - u'0'), t.digits++;
      // A tenth digit fails the whole text instead of starting a second number.
      if (i < n && isDigit(s[i])) return false;
      continue;
    }
    if (isLetter(c)) {
      t.kind = kWord;
      size_t len = 0;
      while (i < n && isLetter(s[i])) {
        if (len + 1 < sizeof t.word) t.word[len++] = char(s[i] | 0x20);
        i++;
      }
      continue;
    }
    i++;
    switch (c) {
      case u'+': t.kind = kPlus; break;
      case u'-': t.kind = kMinus; break;
      case u':': t.kind = kColon; break;
      case u'/': t.kind = kSlash; break;
      case u'.': t.kind = kDot; break;
      case u',': t.kind = kComma; break;
      default: return false;
    }
  }
  return true;
}

int monthOfWord(const char* w) {
  size_t len = std::strlen(w);
  // Two letters can be ambiguous ("ma" fits march and may); three settle the month, and longer
  // prefixes such as "sept" match too.
  if (len < 3) return -1;
  for (int m = 0; m < 12; m++)
    if (std::strncmp(kMonthNames[m], w, len) == 0) return m;
  return -1;
}

// A weekday is recognised only so that readWord can pass over it; it is not compared with the
// date.
bool isWeekdayWord(const char* w) {
  size_t len = std::strlen(w);
  if (len < 3) return false;
  for (const char* d : kWeekdayWords)
    if (std::strncmp(d, w, len) == 0) return true;
  return false;
}

struct Parsed {
  // -1 marks a part not read yet, which readNumber and timeOf test; minute, second and ms may be
  // left out and count as 0.
  double year = -1, month = -1, day = -1, hour = -1, minute = 0, second = 0, ms = 0;
  bool zone = false;
  double offsetMinutes = 0;
  int meridian = 0;   // 1 AM, 2 PM
};

bool is(const Tokens& t, int i, TokenKind kind) { return i < t.count && t.items[i].kind == kind; }

// "+0100", "+01:00", "+1": an offset after a time or a zone word.
int readOffset(const Tokens& t, int i, Parsed* p) {
  // The caller has checked that a number follows the sign.
  double sign = t.items[i].kind == kMinus ? -1 : 1;
  const Token& n = t.items[i + 1];
  // Up to two digits are hours, more are hhmm: "+1" gives 60 minutes, "-0330" gives 3 * 60 + 30,
  // negated to -210.
  double minutes = n.digits <= 2 ? n.value * 60 : std::floor(n.value / 100) * 60 + std::fmod(n.value, 100);
  int used = 2;
  if (n.digits <= 2 && is(t, i + 2, kColon) && is(t, i + 3, kNumber)) {
    minutes += t.items[i + 3].value;
    used = 4;
  }
  p->zone = true;
  // Added, not assigned, so that an offset builds on the zone word before it: "GMT+0100" is 0 +
  // 60.
  p->offsetMinutes += sign * minutes;
  return used;
}

// hh:mm[:ss[.mmm]] starting at the hour.
int readTime(const Tokens& t, int i, Parsed* p) {
  p->hour = t.items[i].value;
  p->minute = t.items[i + 2].value;
  int used = 3;
  if (is(t, i + 3, kColon) && is(t, i + 4, kNumber)) {
    p->second = t.items[i + 4].value;
    used = 5;
    if (is(t, i + 5, kDot) && is(t, i + 6, kNumber)) {
      const Token& f = t.items[i + 6];
      // Scales by the digit count: ".5" is 5 * 100 = 500 ms, ".1234" is 123.4, cut to 123.
      p->ms = std::floor(f.value * std::pow(10.0, 3 - f.digits));
      used = 7;
    }
  }
  return used;
}

// a/b/c or a-b-c: year first when a has four digits, else month/day/year.
int readNumericDate(const Tokens& t, int i, Parsed* p) {
  TokenKind separator = t.items[i + 1].kind;
  double a = t.items[i].value, b = t.items[i + 2].value;
  // The third part counts only after the same separator as the first.
  bool third = is(t, i + 3, separator) && is(t, i + 4, kNumber);
  double c = third ? t.items[i + 4].value : -1;
  // Three digits or a value above 31 mark a year: "2006/12/25" gives month 11 and day 25, and
  // "2006/12" falls back to day 1.
  if (t.items[i].digits >= 3 || a > 31) {
    p->year = a;
    p->month = b - 1;
    p->day = third ? c : 1;
  } else {
    p->month = a - 1;
    p->day = b;
    // With no third part the year stays unread, so a later number can still supply it, as in
    // "12/25 2006".
    if (third) p->year = c;
    if (third && t.items[i + 4].digits <= 2) p->year = c < kTwoDigitPivot ? 2000 + c : kYearBase + c;
  }
  return third ? 5 : 3;
}

bool readWord(const Tokens& t, int* i, Parsed* p) {
  const char* w = t.items[*i].word;
  if (int m = monthOfWord(w); m >= 0) {
    p->month = m;
  } else if (isWeekdayWord(w)) {
  } else if (!std::strcmp(w, "am") || !std::strcmp(w, "pm")) {
    p->meridian = w[0] == 'a' ? 1 : 2;
  } else {
    const ZoneWord* zone = nullptr;
    for (const ZoneWord& z : kZoneWords)
      if (!std::strcmp(z.name, w)) zone = &z;
    if (!zone) return false;
    p->zone = true;
    p->offsetMinutes += zone->minutes;
    // Takes the sign and number along with the word, so they are not read again as separate
    // tokens.
    if ((is(t, *i + 1, kPlus) || is(t, *i + 1, kMinus)) && is(t, *i + 2, kNumber))
      *i += readOffset(t, *i + 1, p);
  }
  *i += 1;
  return true;
}

// The order of the tests decides what a number means: the hour before a colon, a numeric date
// while no month is known, then the day, then the year. "Dec 25, 2006" takes 25 as the day and
// 2006 as the year; a further plain number fails.
bool readNumber(const Tokens& t, int* i, Parsed* p) {
  const Token& n = t.items[*i];
  if (is(t, *i + 1, kColon) && is(t, *i + 2, kNumber)) {
    *i += readTime(t, *i, p);
  } else if ((is(t, *i + 1, kSlash) || (is(t, *i + 1, kMinus) && !t.items[*i + 1].spaceBefore)) &&
             is(t, *i + 2, kNumber) && p->month < 0) {
    *i += readNumericDate(t, *i, p);
  } else if (p->day < 0 && n.digits <= 2 && n.value >= 1 && n.value <= 31) {
    p->day = n.value;
    *i += 1;
  } else if (p->year < 0) {
    p->year = n.digits <= 2 ? (n.value < kTwoDigitPivot ? 2000 + n.value : kYearBase + n.value) : n.value;
    *i += 1;
  } else {
    return false;
  }
  return true;
}

// A signed number is an offset only after a time or zone. Before that a minus is a mere separator,
// so "25-Dec-2006" reads as day, month, year.
bool readTokens(const Tokens& t, Parsed* p) {
  for (int i = 0; i < t.count;) {
    const Token& k = t.items[i];
    bool ok = true;
    if (k.kind == kWord) ok = readWord(t, &i, p);
    else if (k.kind == kNumber) ok = readNumber(t, &i, p);
    else if ((k.kind == kPlus || k.kind == kMinus) && is(t, i + 1, kNumber) && (p->hour >= 0 || p->zone))
      i += readOffset(t, i, p);
    else if (k.kind == kComma || k.kind == kDot || k.kind == kMinus) i++;
    else ok = false;
    if (!ok) return false;
  }
  return true;
}

double timeOf(Parsed p) {
  if (p.year < 0 || p.month < 0) return NAN;
  if (p.day < 0) p.day = 1;
  if (p.hour < 0) p.hour = 0;
  // Tested after the default hour is filled in, so AM or PM without a time gives NaN. 12 AM
  // becomes 0, 12 PM stays 12 and 10 PM becomes 22.
  if (p.meridian && (p.hour < 1 || p.hour > 12)) return NAN;
  if (p.meridian == 2 && p.hour < 12) p.hour += 12;
  if (p.meridian == 1 && p.hour == 12) p.hour = 0;
  // Month 12 or more can come from a numeric date such as "13/25/2006".
  if (p.month > 11 || p.day < 1 || p.day > 31 || p.hour > 24 || p.minute > 59 || p.second > 59) return NAN;
  double t = makeDate(makeDay(p.year, p.month, p.day), makeTime(p.hour, p.minute, p.second, p.ms));
  // An offset east of UTC is subtracted: 02:20 at +0100 is 01:20 UTC.
  t = p.zone ? t - p.offsetMinutes * kMsPerMinute : utcOfLocal(t);
  return timeClip(t);
}

// The digits at s[*i], exactly count of them.
bool digitsAt(const WChar* s, size_t n, size_t* i, int count, double* out) {
  *out = 0;
  // On failure *i has already moved, so callers give up instead of trying another reading from
  // there.
  for (int k = 0; k < count; k++, (*i)++) {
    if (*i >= n || !isDigit(s[*i])) return false;
    *out = *out * 10 + (s[*i] - u'0');
  }
  return true;
}

bool expect(const WChar* s, size_t n, size_t* i, WChar c) {
  if (*i >= n || s[*i] != c) return false;
  (*i)++;
  return true;
}

// YYYY[-MM[-DD]][THH:mm[:ss[.sss]]][Z|+HH:mm]: a date alone is UTC, a time without a
// zone is local.
bool parseIso(const WChar* s, size_t n, double* out) {
  // False means the text has another shape and the token reader may try it; true with NaN means
  // the shape is ISO but a part is out of range.
  size_t i = 0;
  double y, mo = 1, d = 1, h = 0, mi = 0, sec = 0, ms = 0;
  if (!digitsAt(s, n, &i, 4, &y)) return false;
  if (i < n && s[i] == u'-') {
    i++;
    if (!digitsAt(s, n, &i, 2, &mo)) return false;
    if (i < n && s[i] == u'-' && (i++, !digitsAt(s, n, &i, 2, &d))) return false;
  }
  bool timed = i < n && (s[i] == u'T' || s[i] == u't');
  // A date alone counts as zoned with offset 0, which makes it UTC.
  bool zoned = !timed;
  double offset = 0;
  if (timed) {
    i++;
    if (!digitsAt(s, n, &i, 2, &h) || !expect(s, n, &i, u':') || !digitsAt(s, n, &i, 2, &mi)) return false;
    if (i < n && s[i] == u':' && (i++, !digitsAt(s, n, &i, 2, &sec))) return false;
    if (i < n && s[i] == u'.') {
      i++;
      double scale = 100;
      if (i >= n || !isDigit(s[i])) return false;
      // Each digit weighs a tenth of the one before, starting at 100; digits past the third add
      // fractions that the floor drops.
      for (; i < n && isDigit(s[i]); i++, scale /= 10) ms += (s[i] - u'0') * scale;
      ms = std::floor(ms);
    }
    if (i < n && (s[i] == u'Z' || s[i] == u'z')) {
      zoned = true;
      i++;
    } else if (i < n && (s[i] == u'+' || s[i] == u'-')) {
      double sign = s[i++] == u'-' ? -1 : 1, oh, om;
      if (!digitsAt(s, n, &i, 2, &oh) || !expect(s, n, &i, u':') || !digitsAt(s, n, &i, 2, &om)) return false;
      zoned = true;
      offset = sign * (oh * 60 + om);
    }
  }
  // Leftover characters mean another form, such as "2006/12/25" or a date and time split by a
  // space.
  if (i != n) return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 24 || mi > 59 || sec > 59) {
    *out = NAN;
    return true;
  }
  double t = makeDate(makeDay(y, mo - 1, d), makeTime(h, mi, sec, ms));
  *out = timeClip(zoned ? t - offset * kMsPerMinute : utcOfLocal(t));
  return true;
}

}  // namespace

double parseDateText(const WChar* text, size_t count) {
  // Bounds the work before any character is read.
  if (count > kMaxDateText) return NAN;
  while (count > 0 && (*text == u' ' || *text == u'\t')) text++, count--;
  while (count > 0 && (text[count - 1] == u' ' || text[count - 1] == u'\t')) count--;
  double iso;
  // ISO goes first because the token reader would also take "2006-12-25", but as local time
  // instead of UTC.
  if (parseIso(text, count, &iso)) return iso;
  Tokens tokens;
  Parsed parsed;
  if (!tokenize(text, count, &tokens) || !readTokens(tokens, &parsed)) return NAN;
  return timeOf(parsed);
}
