/*
 * Turns the date text of a web page into a struct tm and a zone offset in minutes, and these into
 * a mail's Date line. parseWebDate rewrites Japanese signs as ASCII, looks for an AM or PM mark in
 * the whole text, then walks the tokens: a time may stand before or after the date, while a zone
 * is read only after it. Each form is tried with a Cursor of its own or plain indexing and changes
 * the fields only when it matches, so the next form starts afresh. Without a zone in the text, the
 * machine's own offset, cached in gLocalZone, is the starting value.
 */
#include "mq/mail/web_date.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

#include "mq/mail/mail_limits.h"

namespace {

// Fixed English names, as the Date header needs them in every locale; strftime would follow the
// locale.
const char* const kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct MonthWord {
  const char* word;
  int month;
};
// "AUGUEST" is the spelling sites are known to use; "AUGUST" is deliberately absent.
const MonthWord kMonthWords[] = {
    {"JAN", 1}, {"JANUARY", 1}, {"FEB", 2}, {"FEBRUARY", 2}, {"MAR", 3}, {"MARCH", 3},
    {"APR", 4}, {"APRIL", 4},   {"MAY", 5}, {"JUN", 6},      {"JUNE", 6}, {"JUL", 7},
    {"JULY", 7}, {"AUG", 8},    {"AUGUEST", 8}, {"SEP", 9},  {"SEPTEMBER", 9},
    {"OCT", 10}, {"OCTOBER", 10}, {"NOV", 11}, {"NOVEMBER", 11}, {"DEC", 12},
    {"DECEMBER", 12}};

// Minutes east of UTC; INT_MAX, which no offset can reach, means not computed yet.
std::atomic<int> gLocalZone{INT_MAX};

// Japanese numerals zero to nine.
const char16_t kNumerals[10] = {0x3007, 0x4E00, 0x4E8C, 0x4E09, 0x56DB,
                                0x4E94, 0x516D, 0x4E03, 0x516B, 0x4E5D};
constexpr char16_t kTen = 0x5341, kYear = 0x5E74, kMonth = 0x6708, kDay = 0x65E5;
// "noon" followed by "before" / "after": the Japanese AM and PM.
constexpr char16_t kNoon = 0x5348, kBefore = 0x524D, kAfter = 0x5F8C;

int numeralValue(WChar c) {
  for (int i = 0; i < 10; ++i)
    if (kNumerals[i] == c) return i;
  return -1;
}
// Zero is left out because it neither counts tens nor adds units beside kTen.
bool isUnitNumeral(WChar c) { return numeralValue(c) >= 1; }

// A tiny scanner with the parts of scanf's rules the date forms need: numbers skip
// leading white space and are bounded; a blank in a form matches any white space.
struct Cursor {
  // The text must end in a zero byte: that byte, matching no test, is what stops the scans.
  const char* p;
  static bool white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void skipWhite() { while (white(*p)) ++p; }
  // On failure neither p nor *out changes, so a caller's default, such as 0 seconds, stands.
  bool number(int* out) {
    const char* q = p;
    while (white(*q)) ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    long value = 0;
    while (*q >= '0' && *q <= '9') {
      // Further digits are consumed but dropped once the value has nine, which keeps it at
      // 999999999 or less, within an int.
      if (value < 100000000) value = value * 10 + (*q - '0');
      ++q;
    }
    *out = int(negative ? -value : value);
    p = q;
    return true;
  }
  bool literal(const char* text) {
    size_t n = std::strlen(text);
    if (std::strncmp(p, text, n) != 0) return false;
    p += n;
    return true;
  }
  bool word(char* out, size_t capacity) {
    skipWhite();
    size_t n = 0;
    while (*p && !white(*p) && n + 1 < capacity) out[n++] = *p++;
    out[n] = 0;
    return n > 0;
  }
};

struct DateFields {
  // A year of 0 is a real reading ("00" for 2000), so -1 marks the year as not read.
  int year = -1, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  bool dateSet() const { return year != -1 || month != 0 || day != 0; }
};

enum Meridiem { kNoMeridiem, kAm, kPm };

// "AM", "PM", "A.M." or "P.M." in any case, as a whole token or right after a time
// ("8:01pm").
Meridiem meridiemOf(const char* token) {
  while ((*token >= '0' && *token <= '9') || *token == ':') ++token;
  char letters[3] = {};
  size_t n = 0;
  for (; *token && !Cursor::white(*token); ++token) {
    if (*token == '.') continue;
    // A third letter makes it an ordinary word: "amp" is no AM.
    if (n == 2) return kNoMeridiem;
    letters[n++] = char(*token | 0x20);
  }
  if (n != 2 || letters[1] != 'm') return kNoMeridiem;
  return letters[0] == 'a' ? kAm : letters[0] == 'p' ? kPm : kNoMeridiem;
}

// Runs over the whole text before any time is read, because the mark may stand on either side of
// the time. kNoMeridiem is 0, so the first real mark ends the search.
Meridiem findMeridiem(const char* s) {
  for (size_t i = 0; s[i];) {
    while (Cursor::white(s[i])) ++i;
    if (!s[i]) break;
    if (Meridiem m = meridiemOf(s + i)) return m;
    while (s[i] && !Cursor::white(s[i])) ++i;
  }
  return kNoMeridiem;
}

// A 12-hour clock reading as a 24-hour one; hours outside 1..12 are kept as they are.
int applyMeridiem(int hour, Meridiem m) {
  // 12 AM gives 12 % 12 = 0, 12 PM gives 0 + 12 = 12 and 8 PM gives 20; a reading such as "13:05
  // PM" stays 13.
  if (m == kNoMeridiem || hour < 1 || hour > 12) return hour;
  return hour % 12 + (m == kPm ? 12 : 0);
}

bool tryNumericDate(const char* at, DateFields* d) {
  Cursor c{at};
  int x, y, z;
  if (!c.number(&x) || !c.literal("/") || !c.number(&y) || !c.literal("/") || !c.number(&z))
    return false;
  // The first number decides the order: "03/18/24" is month 3, day 18, year 24, while "99/4/12" is
  // year 99, month 4, day 12.
  if (x <= 70) { d->month = x; d->day = y; d->year = z; }
  else { d->year = x; d->month = y; d->day = z; }
  return true;
}

bool tryTime(const char* at, DateFields* d, Meridiem meridiem);

// "%d-%d-%d" year first ("2024-04-12", also "2024-04-12T10:15[:30]") or day first
// ("12-04-2024"); "%d.%d.%d" day first ("12.04.2024").
bool trySeparatedDate(const char* at, DateFields* d, Meridiem meridiem) {
  for (const char* sep : {"-", "."}) {
    Cursor c{at};
    int x = 0, y = 0, z = 0;
    if (!c.number(&x) || x < 0 || !c.literal(sep) || !c.number(&y) || y < 0 ||
        !c.literal(sep) || !c.number(&z) || z < 0)
      continue;
    // Above 31 it cannot be a day, so "2024-04-12" is year first; "24-04-12" is read as day 24,
    // month 4, year 12.
    bool yearFirst = *sep == '-' && x > 31;
    if (yearFirst) { d->year = x; d->month = y; d->day = z; }
    else { d->day = x; d->month = y; d->year = z; }
    // The time is glued to the date's token, and the token loop would step over it. If it cannot
    // be read, the date still stands.
    if (yearFirst && (*c.p == 'T' || *c.p == 't')) tryTime(c.p + 1, d, meridiem);
    return true;
  }
  return false;
}

bool tryJapaneseDate(const char* at, DateFields* d) {
  Cursor c{at};
  int y = 0, m = 0, dd = 0;
  if (!c.number(&y) || !c.literal("yr") || !c.number(&m) || !c.literal("mn") ||
      !c.number(&dd) || !c.literal("dy"))
    return false;
  d->year = y; d->month = m; d->day = dd;
  return true;
}

// "%d %9s" followed by either "%d:%d:%d" (at least hour and minute) or "%d" (the year).
bool tryWordDate(const char* at, DateFields* d, time_t now, Meridiem meridiem) {
  // The form spans several tokens, so the cursor reads past the blank at which the caller's token
  // ends.
  Cursor c{at};
  int day, first;
  char word[kMonthWordChars + 1];
  if (!c.number(&day)) return false;
  c.skipWhite();
  if (!c.word(word, sizeof word)) return false;
  int month = monthFromWord(word);
  if (!month || !c.number(&first)) return false;
  int minute = 0, second = 0;
  // A colon after the number makes it an hour: "12 Apr 10:15" has a time and no year, "12 Apr
  // 2024" a year and no time.
  if (c.literal(":") && c.number(&minute)) {
    if (c.literal(":")) c.number(&second);
    first = applyMeridiem(first, meridiem);
    struct tm utc{};
    gmtime_r(&now, &utc);
    struct tm t{};
    t.tm_year = utc.tm_year; t.tm_mon = month - 1; t.tm_mday = day;
    t.tm_hour = first; t.tm_min = minute; t.tm_sec = second; t.tm_isdst = -1;
    int year = utc.tm_year + 1900;
    // With now in January 2024, "28 Dec 21:05" would lie ahead and becomes 2023. mktime takes the
    // reading as local time.
    if (mktime(&t) > now) --year;  // a date still to come this year is last year's
    d->year = year; d->month = month; d->day = day;
    d->hour = first; d->minute = minute; d->second = second;
    return true;
  }
  d->year = first; d->month = month; d->day = day;
  return true;
}

// Day of the week (0 = Sunday) of a Gregorian date; days past the month's end roll on
// as the C library's normalisation does.
int weekday(int year, int month, int day) {
  static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so that a leap day falls at the counted
  // year's end. For 12 April 2024 the sum is 2024 + 506 - 20 + 5 + 5 + 12 = 2532, and 2532 % 7 =
  // 5, a Friday.
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

bool tryTime(const char* at, DateFields* d, Meridiem meridiem) {
  Cursor c{at};
  int h, m, s = 0;
  if (!c.number(&h) || !c.literal(":") || !c.number(&m)) return false;
  // Seconds are optional and stay 0 when missing. Ranges are not tested here but at the end of
  // parseWebDate.
  if (c.literal(":")) c.number(&s);
  d->hour = applyMeridiem(h, meridiem); d->minute = m; d->second = s;
  return true;
}

// A zone name that means UTC, as a whole token (a closing bracket may follow).
bool utcName(const char* at) {
  for (const char* name : {"UTC", "GMT"}) {
    // Clearing bit 0x20 makes a lower-case letter upper-case, and the text's closing zero never
    // matches, so the scan cannot pass the end.
    size_t n = 0;
    while (name[n] && (at[n] & ~0x20) == name[n]) ++n;
    if (!name[n] && (!at[n] || at[n] == ')' || at[n] == ']' || at[n] == ',')) return true;
  }
  return false;
}

bool tryZone(const char* at, int* zone) {
  if (utcName(at)) {
    *zone = 0;
    return true;
  }
  if (at[0] != '+' && at[0] != '-') return false;
  // Stops at the first character that is no digit, the closing zero included, so a short token is
  // not read past its end.
  for (int i = 1; i <= 4; ++i)
    if (at[i] < '0' || at[i] > '9') return false;
  int hours = (at[1] - '0') * 10 + (at[2] - '0');
  int minutes = (at[3] - '0') * 10 + (at[4] - '0');
  if (hours > 23 || minutes > 59) return false;
  // "+0530" gives 5 * 60 + 30 = 330, and "-0530" becomes -330 below.
  int offset = hours * 60 + minutes;
  // "-0000" says the offset is unknown, unlike "+0000", which is UTC.
  if (at[0] == '-' && offset == 0) *zone = kUnknownZone;
  else *zone = at[0] == '-' ? -offset : offset;
  return true;
}

}  // namespace

// Breaks one instant down as local time and as UTC, then reads both back as local: what differs is
// the offset. At nine hours east that is 32400 seconds, or 540 minutes.
int computeLocalZoneOffset() {
  time_t probe = kZoneProbeSeconds;
  struct tm local{}, utc{};
  localtime_r(&probe, &local);
  gmtime_r(&probe, &utc);
  // Both get the same flag, so that mktime does not shift just one of them by summer time.
  local.tm_isdst = 0;
  utc.tm_isdst = 0;
  return int((mktime(&local) - mktime(&utc)) / 60);
}

int localZoneOffset() {
  int zone = gLocalZone.load();
  // Threads that meet here at once may each compute the value; the atomic makes that harmless. A
  // zone change after the first call is not noticed.
  if (zone == INT_MAX) {
    zone = computeLocalZoneOffset();
    gLocalZone.store(zone);
  }
  return zone;
}

// An offset of 0 is passed on as unknown, so formatDateHeader writes "-0000" rather than claim
// UTC.
int zoneWithoutPageZone(int localOffset) {
  return localOffset == 0 ? kUnknownZone : localOffset;
}

int monthFromWord(const char* word) {
  char upper[kMonthWordChars + 1];
  size_t n = 0;
  for (; word[n]; ++n) {
    // Leaves room for the closing zero; a longer word matches no month.
    if (n >= kMonthWordChars) return 0;
    char c = word[n];
    upper[n] = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  }
  upper[n] = 0;
  for (const MonthWord& m : kMonthWords)
    if (std::strcmp(m.word, upper) == 0) return m.month;
  return 0;
}

std::string japaneseDateToAscii(const WChar* text, size_t length) {
  std::string out;
  for (size_t i = 0; i < length && text[i]; ++i) {
    WChar c = text[i];
    WChar next = i + 1 < length ? text[i + 1] : 0;
    int value = numeralValue(c);
    if (value >= 0) {
      out += char('0' + value);
    } else if (c == kTen) {
      // The sign for ten depends on its neighbours: alone it gives "10", before a four "14", after
      // a two "20", and between two and four nothing, as the digits already read "24".
      bool afterUnit = i > 0 && isUnitNumeral(text[i - 1]);
      if (isUnitNumeral(next)) {
        if (!afterUnit) out += '1';
      } else {
        out += afterUnit ? "0" : "10";
      }
    } else if (c == kYear) {
      out += "yr";
    } else if (c == kMonth) {
      out += "mn";
    } else if (c == kDay) {
      out += "dy";
    } else if (c == kNoon && (next == kBefore || next == kAfter)) {
      // The blanks make the mark a token of its own, which findMeridiem needs when a time follows
      // directly.
      out += next == kBefore ? " AM " : " PM ";
      ++i;
    } else if (c < 0x80) {
      out += char(c);
    }
  }
  return out;
}

// Writes *time only on success, but *zone as soon as the arguments are accepted, even if no date
// is found.
bool parseWebDate(const WChar* text, size_t length, struct tm* time, int* zone, time_t now) {
  if (!text || !time || !zone) return false;
  if (length > kMaxDateUnits) length = kMaxDateUnits;
  if (!now) now = ::time(nullptr);
  *zone = zoneWithoutPageZone(localZoneOffset());
  std::string ascii = japaneseDateToAscii(text, length);
  const char* s = ascii.c_str();
  Meridiem meridiem = findMeridiem(s);
  DateFields d;
  bool timeSet = false;
  for (size_t i = 0; s[i];) {
    while (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n') ++i;
    if (!s[i]) break;
    const char* token = s + i;
    // A time or zone in brackets ("03/18/24 (21:09:44 UTC)") reads as without them.
    if (*token == '(' || *token == '[') ++token;
    if (!d.dateSet()) {
      bool read = false;
      // The forms are tried in turn and the first match wins; the loop still moves on by one
      // token, so the rest of a longer form is looked at again.
      if (*token >= '0' && *token <= '9')
        read = tryNumericDate(token, &d) || trySeparatedDate(token, &d, meridiem) ||
               tryJapaneseDate(token, &d) || tryWordDate(token, &d, now, meridiem);
      // A time may come first ("10:15:30 2024-04-12"); the date then keeps it.
      if (!read && !timeSet) tryTime(token, &d, meridiem);
      // Midnight leaves timeSet false, so a later token that holds a time can still replace it.
      timeSet = d.hour || d.minute || d.second;
    } else if (!timeSet && tryTime(token, &d, meridiem)) {
      timeSet = d.hour || d.minute || d.second;
    } else {
      // The last zone in the text wins; a token that is none leaves *zone alone.
      tryZone(token, zone);
    }
    while (s[i] && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') ++i;
  }
  if (d.year < 0) return false;
  // tm_year counts from 1900: 2024 gives 124, 24 gives 124 and 99 stays 99.
  int year = d.year > 1900 ? d.year - 1900 : (d.year <= 37 ? d.year + 100 : d.year);
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour < 0 || d.hour > 23 ||
      d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59)
    return false;
  struct tm t{};
  t.tm_year = year; t.tm_mon = d.month - 1; t.tm_mday = d.day;
  t.tm_hour = d.hour; t.tm_min = d.minute; t.tm_sec = d.second; t.tm_isdst = -1;
  t.tm_wday = weekday(year + 1900, d.month, d.day);
  *time = t;
  return true;
}

std::string formatDateHeader(const struct tm& t, int zone) {
  char line[96];
  // An index outside the name tables falls back to the first name instead of reading beyond them.
  int wday = (t.tm_wday >= 0 && t.tm_wday < 7) ? t.tm_wday : 0;
  int mon = (t.tm_mon >= 0 && t.tm_mon < 12) ? t.tm_mon : 0;
  int n = std::snprintf(line, sizeof line, "Date: %s, %d %s %d %02d:%02d:%02d", kWeekdays[wday],
                        t.tm_mday, kMonths[mon], t.tm_year + 1900, t.tm_hour, t.tm_min,
                        t.tm_sec);
  // n can serve as the length because even the widest int values fit in the 96 bytes, so nothing
  // is cut off.
  std::string out(line, size_t(n > 0 ? n : 0));
  if (zone == kUnknownZone) {
    out += " -0000";
  } else {
    int a = zone < 0 ? -zone : zone;
    // The sign is written separately, so -330 gives "-0530"; the % 100 keeps the hours at two
    // digits.
    std::snprintf(line, sizeof line, " %c%02d%02d", zone < 0 ? '-' : '+', a / 60 % 100, a % 60);
    out += line;
  }
  out += "\r\n";
  return out;
}
