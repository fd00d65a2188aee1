// Run under several zones (TZ=UTC, Asia/Tokyo, America/New_York): expectations that
// depend on the zone come from a table keyed by the offset the machine is in.
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include "mq/script/builtins/date_calendar.h"
#include "mq/script/builtins/date_text.h"
#include "tests/builtins/builtin_test_support.h"

namespace {

constexpr time_t kChristmas = 1103937630;   // 2004-12-25 01:20:30 UTC, a Saturday
constexpr time_t kLater = 1200000000;       // 2008-01-10 21:20:00 UTC
constexpr time_t kJuly = 1088956800;        // 2004-07-04 16:00:00 UTC

int offsetAt(time_t t) {
  // tm_gmtoff is in seconds east of UTC, so Tokyo gives 32400 / 60 = 540. getTimezoneOffset has
  // the opposite sign, which is why the tests negate this result.
  struct tm local;
  localtime_r(&t, &local);
  return int(local.tm_gmtoff / 60);
}

// What a date made at kChristmas shows locally in the three zones the tests run in.
struct Zone {
  // Minutes east of UTC at kChristmas, the key of the table.
  int offset;
  int hours;
  // The toString form; localeText is the toLocaleString form of the same moment.
  const char* dateText;
  const char* localeText;
};
const Zone kZones[] = {
  {0, 1, "Sat Dec 25 2004 01:20:30 GMT+0000", "Sat Dec 25 01:20:30 2004"},
  {540, 10, "Sat Dec 25 2004 10:20:30 GMT+0900", "Sat Dec 25 10:20:30 2004"},
  {-300, 20, "Fri Dec 24 2004 20:20:30 GMT-0500", "Fri Dec 24 20:20:30 2004"},
};

// Null in a zone the table does not list; the callers then leave out the checks of local text. The
// lookup uses the December offset, so summer time does not affect it.
const Zone* currentZone() {
  for (const Zone& z : kZones)
    if (z.offset == offsetAt(kChristmas)) return &z;
  return nullptr;
}

// Writes a time the way describe writes a double, so a computed expectation can be compared as
// text. It suits only results that come back as doubles: the time -1 reads back as "i:-1" and
// would not match.
std::string ms(double t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "d:%.17g", t);
  return buffer;
}

// Owns the dates it makes. The clock they read is a static shared by all BuiltinMachine objects,
// so a test sets it through dateAt before relying on it.
struct Date : ::testing::Test {
  BuiltinMachine vm;
  std::vector<JSNode*> made;
  ~Date() override {
    for (JSNode* n : made) freeNode(n);
  }
  // Without arguments the constructor reads the machine's clock, so setting that clock first
  // decides the date. The clock keeps this value after the call.
  JSNode* dateAt(time_t t) {
    BuiltinMachine::now() = t;
    JSNode* d = callNative(&vm, nullptr, "Date");
    made.push_back(d);
    return d;
  }
  // The date it is called on stands at kLater, so a parse that wrongly gave the current time could
  // not match a kChristmas expectation.
  std::string parse(JSNode* text) { return callText(&vm, dateAt(kLater), "parse", {text}); }
  std::string get(JSNode* d, const char* getter) { return callText(&vm, d, getter); }
  // "year-month-day hh:mm:ss" of one side, month 0-11 as the getters give it.
  std::string utcFields(JSNode* d) {
    return get(d, "getUTCFullYear") + " " + get(d, "getUTCMonth") + " " + get(d, "getUTCDate") +
           " " + get(d, "getUTCHours") + " " + get(d, "getUTCMinutes") + " " + get(d, "getUTCSeconds");
  }
};

TEST_F(Date, ConstructorRecordsTheTimeValue) {
  JSNode* d = dateAt(kChristmas);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->kind, jsDateKind());
  EXPECT_EQ(d->length, 8u);
  EXPECT_EQ(get(d, "getTime"), "d:1103937630000");
  EXPECT_EQ(get(d, "valueOf"), "d:1103937630000");
  EXPECT_EQ(utcFields(d), "i:2004 i:11 i:25 i:1 i:20 i:30");
  EXPECT_EQ(get(d, "getUTCDay"), "i:6");
  EXPECT_EQ(get(d, "getMilliseconds"), "i:0");
  // The sign is reversed: Tokyo, 540 minutes east, gives -540.
  EXPECT_EQ(get(d, "getTimezoneOffset"), "i:" + std::to_string(-offsetAt(kChristmas)));
  // getYear counts from 1900: 2004 - 1900 = 104.
  EXPECT_EQ(get(d, "getYear"), "i:104");
  if (const Zone* z = currentZone()) {
    WStringPtr text(toText(d));
    EXPECT_EQ(toNarrowString(text.get()), z->dateText);
    EXPECT_EQ(get(d, "getHours"), "i:" + std::to_string(z->hours));
  }
}

TEST_F(Date, ConstructorForms) {
  // The lambda hides the fixture's member of the same name, so the list is reached through this.
  auto made = [&](std::initializer_list<JSNode*> args) {
    JSNode* d = callNative(&vm, nullptr, "Date", args);
    this->made.push_back(d);
    return get(d, "getTime");
  };
  EXPECT_EQ(made({D(1103937630123.0)}), "d:1103937630123");
  EXPECT_EQ(made({I(-1)}), "i:-1");
  EXPECT_EQ(made({D(NAN)}), "NaN");
  // 8.64e15 milliseconds either side of 1970 is the limit of a JavaScript time; one more is no
  // valid time.
  EXPECT_EQ(made({D(8.64e15 + 1)}), "NaN");
  EXPECT_EQ(made({S("Sat, 25 Dec 2004 01:20:30 GMT")}), "d:1103937630000");
  // Fields are local time, with months and days running over into the next.
  double local = makeDate(makeDay(2005, 0, 25), makeTime(1, 20, 30, 5));
  // Month 12 of 2004 is January 2005, the month used for local above. A year from 0 to 99 means
  // 19xx, so the 4 in the next check is 1904, with the day defaulting to 1 and the time to
  // midnight.
  EXPECT_EQ(made({I(2004), I(12), I(25), I(1), I(20), I(30), I(5)}), ms(utcOfLocal(local)));
  EXPECT_EQ(made({I(4), I(0)}), ms(utcOfLocal(makeDate(makeDay(1904, 0, 1), 0))));
}

TEST_F(Date, ParseReadsZoneInAnyMachineZone) {
  // All five texts name the same instant, kChristmas. For example 10:20:30 minus nine hours is
  // 01:20:30, and 20:20:30 EST on the 24th plus five hours is 01:20:30 on the 25th.
  EXPECT_EQ(parse(S("12/25/2004 10:20:30 +0900")), "d:1103937630000");
  EXPECT_EQ(parse(S("Sat, 25 Dec 2004 01:20:30 GMT")), "d:1103937630000");
  EXPECT_EQ(parse(S("Sat Dec 25 2004 02:20:30 GMT+0100 (CET)")), "d:1103937630000");
  EXPECT_EQ(parse(S("2004-12-25T01:20:30Z")), "d:1103937630000");
  EXPECT_EQ(parse(S("Dec 24 2004 20:20:30 EST")), "d:1103937630000");
}

TEST_F(Date, ParseForms) {
  // Expected values are local times and go through utcOfLocal, so they hold in whatever zone the
  // test runs. A parsed year 04 means 2004, unlike the constructor's number 4, and 12:00 AM is
  // midnight.
  struct Case { const char* text; double local; } cases[] = {
    {"25 Dec 2004", makeDate(makeDay(2004, 11, 25), 0)},
    {"25 dec 2004 10:20:30", makeDate(makeDay(2004, 11, 25), makeTime(10, 20, 30, 0))},
    {"December 25, 2004", makeDate(makeDay(2004, 11, 25), 0)},
    {"25 August 2004", makeDate(makeDay(2004, 7, 25), 0)},
    {"2004/12/25 10:20", makeDate(makeDay(2004, 11, 25), makeTime(10, 20, 0, 0))},
    {"12/25/2004", makeDate(makeDay(2004, 11, 25), 0)},
    {"12/25/04 10:00 PM", makeDate(makeDay(2004, 11, 25), makeTime(22, 0, 0, 0))},
    {"Mon Dec 27 2004 12:00 AM", makeDate(makeDay(2004, 11, 27), 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(S(c.text)), ms(utcOfLocal(c.local))) << c.text;
  // A text with its own offset needs no utcOfLocal: 10:00 at -0530 is 15:30 UTC.
  EXPECT_EQ(parse(S("1/2/2004 10:00:00 -0530")), ms(makeDate(makeDay(2004, 0, 2), makeTime(15, 30, 0, 0))));
  EXPECT_EQ(parse(S(" \t12/25/2004 10:20:30  +0100")), ms(makeDate(makeDay(2004, 11, 25), makeTime(9, 20, 30, 0))));
  EXPECT_EQ(parse(S("2004-12-25")), ms(makeDate(makeDay(2004, 11, 25), 0)));   // a date alone is UTC
}

TEST_F(Date, ParseRejectsWhatNamesNoDate) {
  std::string longest = "12/25/2004 10:20:30 +0900";
  // Spaces pad the 25-character text to 128 characters, which must still parse.
  longest.resize(128, ' ');
  EXPECT_EQ(parse(S(longest.c_str())), "d:1103937630000");
  EXPECT_EQ(parse(S((longest + "x").c_str())), "NaN");
  // Fields out of range are rejected here, not carried over as the constructor does with month 12.
  // Unknown words, loose numbers and a time without a date fail too.
  for (const char* bad : {"", "garbage", "13/45/2004", "12/25/2004 25:00", "Dec 25 2004 10:61", "2004-13-01",
                          "Dec 25 2004 xyz", "1 2 3 4", "12:00 PM"})
    EXPECT_EQ(parse(S(bad)), "NaN") << bad;
  // A number is not read as a time value or as text; parse wants a string.
  EXPECT_EQ(parse(I(5)), "NaN");
  EXPECT_EQ(callText(&vm, dateAt(kLater), "parse"), "NaN");
}

TEST_F(Date, SettersRebuildTheTime) {
  // Each row starts from 2004-12-25 01:20:30 UTC and checks one field that shows the carry.
  // Seconds of -1 give 01:19:59, so the minute reads 19; 1500 milliseconds add one second to 30
  // and give 31.
  struct Case { const char* setter; std::vector<double> args; const char* getter; const char* after; } cases[] = {
    {"setUTCDate", {0}, "getUTCDate", "i:30"},          // the last day of November
    {"setUTCDate", {32}, "getUTCMonth", "i:0"},         // into January
    {"setUTCMonth", {-1}, "getUTCFullYear", "i:2003"},
    {"setUTCMonth", {3, 31}, "getUTCDate", "i:1"},      // April 31st is May 1st
    {"setUTCFullYear", {2010, 1, 28}, "getUTCMonth", "i:1"},
    {"setUTCHours", {24}, "getUTCDate", "i:26"},
    {"setUTCMinutes", {59, 59, 999}, "getUTCMilliseconds", "i:999"},
    {"setUTCSeconds", {-1}, "getUTCMinutes", "i:19"},
    {"setUTCMilliseconds", {1500}, "getUTCSeconds", "i:31"},
    {"setMilliseconds", {5}, "getMilliseconds", "i:5"},
    {"setMinutes", {7}, "getMinutes", "i:7"},
    {"setYear", {99}, "getFullYear", "i:1999"},
    {"setYear", {2003}, "getFullYear", "i:2003"},
    {"setFullYear", {1900}, "getFullYear", "i:1900"},
  };
  for (const Case& c : cases) {
    // A fresh date for each row keeps one setter's result out of the next.
    JSNode* d = dateAt(kChristmas);
    JSNode* r = nullptr;
    // An initializer list cannot be built from a vector, so the count picks the call. The last
    // branch reads three values, so a row must have one, two or three.
    if (c.args.size() == 1) r = callNative(&vm, d, c.setter, {D(c.args[0])});
    else if (c.args.size() == 2) r = callNative(&vm, d, c.setter, {D(c.args[0]), D(c.args[1])});
    else r = callNative(&vm, d, c.setter, {D(c.args[0]), D(c.args[1]), D(c.args[2])});
    EXPECT_EQ(describe(r), get(d, "getTime")) << c.setter;   // a setter gives the new time
    freeNode(r);
    EXPECT_EQ(get(d, c.getter), c.after) << c.setter;
  }
  JSNode* d = dateAt(kChristmas);
  // An argument that is no number makes the stored time NaN, not just the result.
  EXPECT_EQ(callText(&vm, d, "setMonth", {S("x")}), "NaN");
  EXPECT_EQ(get(d, "getTime"), "NaN");
  EXPECT_EQ(callText(&vm, d, "setHours", {I(3)}), "NaN");   // an invalid date stays invalid
  // The year setter starts an invalid date from time zero, so month, day and time are those of 1
  // January 1970: the result is 2000-01-01 00:00 UTC.
  EXPECT_EQ(callText(&vm, d, "setUTCFullYear", {I(2000)}), "d:946684800000");   // but a year starts it again
}

TEST_F(Date, SetTimeTakesMilliseconds) {
  JSNode* d = dateAt(kChristmas);
  EXPECT_EQ(callText(&vm, d, "setTime", {D(1000000000123.0)}), "d:1000000000123");
  // Months count from 0, so 8 is September.
  EXPECT_EQ(utcFields(d), "i:2001 i:8 i:9 i:1 i:46 i:40");
  EXPECT_EQ(get(d, "getUTCMilliseconds"), "i:123");
  EXPECT_EQ(callText(&vm, d, "setTime", {S("x")}), "NaN");
}

TEST_F(Date, Texts) {
  JSNode* d = dateAt(kChristmas);
  EXPECT_EQ(get(d, "toGMTString"), "s:Sat, 25 Dec 2004 01:20:30 GMT");
  EXPECT_EQ(get(d, "toUTCString"), "s:Sat, 25 Dec 2004 01:20:30 GMT");
  if (const Zone* z = currentZone()) {
    EXPECT_EQ(get(d, "toString"), std::string("s:") + z->dateText);
    EXPECT_EQ(get(d, "toLocaleString"), std::string("s:") + z->localeText);
  }
  callText(&vm, d, "setUTCDate", {I(0)});   // normalised to the last day of November
  EXPECT_EQ(get(d, "toGMTString"), "s:Tue, 30 Nov 2004 01:20:30 GMT");
  callText(&vm, d, "setTime", {D(NAN)});
  for (const char* form : {"toString", "toUTCString", "toLocaleString", "toDateString", "toTimeString"})
    EXPECT_EQ(get(d, form), "s:Invalid Date") << form;
}

TEST_F(Date, UtcReadsFieldsWithoutTheZone) {
  JSNode* self = dateAt(kLater);
  EXPECT_EQ(callText(&vm, self, "UTC", {I(2004), I(11), I(25), I(1), I(20), I(30)}), "d:1103937630000");
  // Year 99 is 1999. In the next check month 13 of 2006 carries into February 2007.
  EXPECT_EQ(callText(&vm, self, "UTC", {I(99), I(0)}), "d:915148800000");
  EXPECT_EQ(callText(&vm, self, "UTC", {I(2006), I(13), I(1)}), "d:1170288000000");
  EXPECT_EQ(callText(&vm, self, "UTC"), "NaN");
}

// Summer time: the offset is the one in force, and a setter that moves the date into
// the other season keeps the wall time it set.
TEST_F(Date, DaylightSavingTime) {
  if (offsetAt(kJuly) == offsetAt(kChristmas)) GTEST_SKIP() << "no summer time in this zone";
  JSNode* summer = dateAt(kJuly);
  EXPECT_EQ(get(summer, "getTimezoneOffset"), "i:" + std::to_string(-offsetAt(kJuly)));
  JSNode* winter = dateAt(kChristmas);
  std::string hours = get(winter, "getHours");
  // In New York this moves 24 December 20:20 to 24 July 20:20. The hour stays 20 while the offset
  // goes from 300 to 240, so the instant must be worked out with July's offset.
  callText(&vm, winter, "setMonth", {I(6)});
  EXPECT_EQ(get(winter, "getHours"), hours);
  EXPECT_EQ(get(winter, "getTimezoneOffset"), "i:" + std::to_string(-offsetAt(kJuly)));
}

TEST_F(Date, NamedInstancesComeFromTheConstructor) {
  JSNode* d = newFromName(u"Date", 0);
  ASSERT_TRUE(d);
  made.push_back(d);
  EXPECT_EQ(d->kind, jsDateKind());
  EXPECT_EQ(d->length, 8u);
}

TEST(DateCalendar, SplitsAndComposesAsJavaScriptDefines) {
  // Times before 1970 round down, not toward zero: -1 is the last millisecond of 1969. Weekdays
  // count from Sunday as 0, so day 0, a Thursday, is 4.
  EXPECT_EQ(yearFromTime(-1), 1969);
  EXPECT_EQ(msFromTime(-1), 999);
  EXPECT_EQ(weekDay(0), 4);
  EXPECT_EQ(makeDay(2000, 1, 29) + 1, makeDay(2000, 2, 1));      // a leap year
  EXPECT_EQ(makeDay(1900, 1, 29), makeDay(1900, 2, 1));          // none
  EXPECT_EQ(makeDay(2006, 12, 1), makeDay(2007, 0, 1));          // month overflow
  EXPECT_EQ(makeDay(2006, -1, 1), makeDay(2005, 11, 1));
  EXPECT_TRUE(std::isnan(makeDay(NAN, 0, 1)));
  EXPECT_EQ(timeClip(8.64e15), 8.64e15);
  EXPECT_TRUE(std::isnan(timeClip(8.64e15 + 1)));
  // Clipping drops the fraction toward zero, unlike the field functions above.
  EXPECT_EQ(timeClip(-1.9), -1);
  DateFields f = fieldsOf(1103937630123.0);
  // The fields are packed into one decimal number to compare them together: 2004, 11 and 25 give
  // 20041125, where month 11 is December.
  EXPECT_EQ(f.year * 10000 + f.month * 100 + f.day, 20041125);
  EXPECT_EQ(f.hours * 10000 + f.minutes * 100 + f.seconds, 12030);
  EXPECT_EQ(makeDateOf(f), 1103937630123.0);
}

TEST(DateText, InvalidDateAndTheUtcForm) {
  EXPECT_EQ(formatDate(NAN, kDateAndTime), u"Invalid Date");
  EXPECT_EQ(formatDate(0, kUtcText), u"Thu, 01 Jan 1970 00:00:00 GMT");
  // One millisecond before the epoch must show the previous second, 23:59:59.
  EXPECT_EQ(formatDate(-1, kUtcText), u"Wed, 31 Dec 1969 23:59:59 GMT");
}

}  // namespace
