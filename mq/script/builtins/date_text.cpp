#include "mq/script/builtins/date_text.h"

#include <cstdio>
#include <cstdlib>
#include "common/ascii.h"
#include "mq/script/builtins/builtins_constants.h"
#include "mq/script/builtins/js_builtin_classes.h"

namespace {

const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "Auguest",
                                   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

JSNode* emptyString() { return newString(u"", 0); }

// "%s, %02d %s %d %02d:%02d:%02d" of normalised fields, then the suffix.
JSNode* formatFields(const struct tm& t, const char* suffix) {
  char text[kDateFormatRoom];
  int n = std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d%s", kDayNames[t.tm_wday],
                        t.tm_mday, kShortMonths[t.tm_mon], t.tm_year + kYearBase, t.tm_hour,
                        t.tm_min, t.tm_sec, suffix);
  if (n < 0 || size_t(n) >= sizeof text) return emptyString();
  return newStringA(text, size_t(n));
}

// The scan directives parse uses, over text that cannot overflow: "%d" (blanks, sign,
// digits, clamped to int), a literal character, "%Ns" and "%c".
struct Scan {
  const char* p;

  bool integer(int* out, int width = INT32_MAX) {
    while (isCSpace(*p)) p++;
    const char* q = p;
    bool negative = false;
    if ((*q == '+' || *q == '-') && width > 1) {
      negative = *q == '-';
      q++;
      width--;
    }
    if (!isAsciiDigit(*q)) return false;
    long long v = 0;
    for (; isAsciiDigit(*q) && width > 0; q++, width--)
      if (v < INT32_MAX) v = v * 10 + (*q - '0');
    if (v > INT32_MAX) v = INT32_MAX;
    *out = int(negative ? -v : v);
    p = q;
    return true;
  }
  bool literal(char c) {
    if (*p != c) return false;
    p++;
    return true;
  }
  void blanks() {
    while (isCSpace(*p)) p++;
  }
  bool word(char* out, int width) {
    blanks();
    int n = 0;
    while (*p && !isCSpace(*p) && n < width) out[n++] = *p++;
    out[n] = 0;
    return n > 0;
  }
  bool character(char* out) {
    if (!*p) return false;
    *out = *p++;
    return true;
  }
};

// "%d<sep>%d<sep>%d": the number of items read.
int scanTriple(const char* at, char separator, int* a, int* b, int* c) {
  Scan s{at};
  if (!s.integer(a)) return 0;
  if (!s.literal(separator) || !s.integer(b)) return 1;
  if (!s.literal(separator) || !s.integer(c)) return 2;
  return 3;
}

// "%d %9s %d": day, month name, year.
int scanDayMonthYear(const char* at, int* day, char* name, int* year) {
  Scan s{at};
  if (!s.integer(day)) return 0;
  s.blanks();
  if (!s.word(name, kMonthNameScan)) return 1;
  s.blanks();
  return s.integer(year) ? 3 : 2;
}

// "%c%02d%02d": sign, hours, minutes.
int scanZone(const char* at, char* sign, int* hours, int* minutes) {
  Scan s{at};
  if (!s.character(sign)) return 0;
  if (!s.integer(hours, 2)) return 1;
  return s.integer(minutes, 2) ? 3 : 2;
}

struct ParsedDate {
  struct tm fields = {};
  int zoneMinutes = 0;
  bool dateSeen() const { return !(fields.tm_year == -1 && fields.tm_mon == 0 && fields.tm_mday == 0); }
  bool timeSeen() const { return fields.tm_hour || fields.tm_min || fields.tm_sec; }
};

void readDatePart(const char* at, ParsedDate* d) {
  int a, b, c;
  if (scanTriple(at, '/', &a, &b, &c) == 3) {
    if (a <= kMonthPivot) {
      d->fields.tm_mon = a - 1;
      d->fields.tm_mday = b;
      d->fields.tm_year = c;
    } else {
      d->fields.tm_year = a;
      d->fields.tm_mon = b - 1;
      d->fields.tm_mday = c;
    }
    return;
  }
  char name[kMonthNameScan + 1];
  if (scanDayMonthYear(at, &a, name, &c) == 3) {
    d->fields.tm_mday = a;
    d->fields.tm_mon = monthOfName(name);
    d->fields.tm_year = c;
  }
}

// The three steps run in turn on every token, each on the state the one before left.
void readToken(const char* at, ParsedDate* d) {
  if (!d->dateSeen() && isAsciiDigit(*at)) readDatePart(at, d);
  if (d->dateSeen() && !d->timeSeen()) {
    int h, m, s = 0;
    int n = scanTriple(at, ':', &h, &m, &s);
    if (n >= 2) {
      d->fields.tm_hour = h;
      d->fields.tm_min = m;
      d->fields.tm_sec = n == 3 ? s : 0;
    }
  }
  if (d->timeSeen()) {
    char sign;
    int h, m = 0;
    if (scanZone(at, &sign, &h, &m) >= 2 && (sign == '+' || sign == '-'))
      d->zoneMinutes = (sign == '-' ? -1 : 1) * (h * 60 + m);
  }
}

}  // namespace

int monthOfName(const char* name) {
  char upper[kMonthNameScan + 1];
  size_t n = 0;
  for (; name[n] && n < size_t(kMonthNameScan); n++)
    upper[n] = (name[n] >= 'a' && name[n] <= 'z') ? char(name[n] - 32) : name[n];
  upper[n] = 0;
  for (int m = 0; m < 12; m++)
    if (narrowCompareNI(upper, kShortMonths[m], 4) == 0 || narrowCompareNI(upper, kLongMonths[m], 10) == 0)
      return m;
  return -1;
}

JSNode* formatLocalDate(const DateWords& d) {
  struct tm fields = sideToTm(d, kLocalSide);
  fields.tm_isdst = -1;   // a setter may have moved the date across a change of season
  time_t t = mktime(&fields);
  struct tm local;
  if (t == time_t(-1) || !localtime_r(&t, &local)) return emptyString();
  char suffix[16] = "";
  int z = d.w[1];
  if (z != 0 && std::abs(z) < kMaxZoneMinutes)
    std::snprintf(suffix, sizeof suffix, " %c%02d%02d", z < 0 ? '-' : '+', std::abs(z) / 60, std::abs(z) % 60);
  return formatFields(local, suffix);
}

JSNode* formatUtcDate(const DateWords& d) {
  struct tm fields = sideToTm(d, kUtcSide);
  time_t t = timegm(&fields);
  struct tm utc;
  if (t == time_t(-1) || !gmtime_r(&t, &utc)) return emptyString();
  return formatFields(utc, " UTC");
}

// The fields are read as UTC and the zone of the text taken off; the new date shows
// that moment on both sides, while its time word stays the creation time.
JSNode* parseDate(const WChar* text, size_t count, time_t now) {
  char narrow[kMaxDateText + 1];
  if (count > kMaxDateText) return newNaN();
  for (size_t i = 0; i < count; i++) narrow[i] = char(text[i] & 0xFF);
  narrow[count] = 0;
  ParsedDate d;
  d.fields.tm_year = -1;
  for (size_t i = 0; narrow[i];) {
    while (isHtmlSpace(narrow[i])) i++;
    if (!narrow[i]) break;
    readToken(narrow + i, &d);
    while (narrow[i] && narrow[i] != ' ') i++;
  }
  if (d.fields.tm_year > kYearBase) d.fields.tm_year -= kYearBase;
  time_t t = timegm(&d.fields);
  if (t == time_t(-1)) return newNaN();
  t -= time_t(d.zoneMinutes) * 60;
  struct tm local, utc;
  JSNode* date = newDate(now);
  DateWords words;
  if (!date || !readDate(date, &words)) return date;
  if (localtime_r(&t, &local) && gmtime_r(&t, &utc)) {
    tmToSide(utc, &words, kUtcSide);
    tmToSide(local, &words, kLocalSide);
    writeDate(date, words);
  }
  return date;
}
