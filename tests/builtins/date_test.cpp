// Run under several zones (TZ=UTC, Asia/Tokyo, America/New_York): expectations that
// depend on the zone come from a table keyed by the offset the machine is in.
#include <cstring>
#include <ctime>
#include <vector>
#include "tests/builtins/builtin_test_support.h"

namespace {

constexpr time_t kChristmas = 1103937630;   // 2004-12-25 01:20:30 UTC, a Saturday
constexpr time_t kLater = 1200000000;       // 2008-01-10 21:20:00 UTC
constexpr time_t kJuly = 1088956800;        // 2004-07-04 16:00:00 UTC

int offsetAt(time_t t) {
  struct tm local;
  localtime_r(&t, &local);
  return int(local.tm_gmtoff / 60);
}

// What a date made at kChristmas shows locally in the three zones the tests run in.
struct Zone {
  int offset;
  int hours;
  const char* localeText;
};
const Zone kZones[] = {
  {0, 1, "Sat, 25 Dec 2004 01:20:30"},
  {540, 10, "Sat, 25 Dec 2004 10:20:30 +0900"},
  {-300, 20, "Fri, 24 Dec 2004 20:20:30 -0500"},
};

const Zone* currentZone() {
  for (const Zone& z : kZones)
    if (z.offset == offsetAt(kChristmas)) return &z;
  return nullptr;
}

struct Date : ::testing::Test {
  BuiltinMachine vm;
  std::vector<JSNode*> made;
  ~Date() override {
    for (JSNode* n : made) freeNode(n);
  }
  JSNode* dateAt(time_t t) {
    BuiltinMachine::now() = t;
    JSNode* d = callNative(&vm, nullptr, "Date");
    made.push_back(d);
    return d;
  }
  JSNode* parse(JSNode* text) {
    JSNode* d = callNative(&vm, dateAt(kLater), "parse", {text});
    made.push_back(d);
    return d;
  }
  std::string get(JSNode* d, const char* getter) { return callText(&vm, d, getter); }
  // "year-month-day hh:mm:ss" of one side, month 0-11 as the getters give it.
  std::string utcFields(JSNode* d) {
    return get(d, "getUTCFullYear") + " " + get(d, "getUTCMonth") + " " + get(d, "getUTCDate") +
           " " + get(d, "getUTCHours") + " " + get(d, "getUTCMinutes") + " " + get(d, "getUTCSeconds");
  }
};

TEST_F(Date, ConstructorRecordsTimeZoneAndBothSides) {
  JSNode* d = dateAt(kChristmas);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->kind, jsDateKind());
  EXPECT_EQ(d->length, 80u);
  EXPECT_EQ(get(d, "getTime"), "d:1103937630000");
  EXPECT_EQ(utcFields(d), "i:2004 i:11 i:25 i:1 i:20 i:30");
  EXPECT_EQ(get(d, "getUTCDay"), "i:6");
  EXPECT_EQ(get(d, "getMilliseconds"), "i:0");
  EXPECT_EQ(get(d, "getUTCMilliseconds"), "i:0");
  EXPECT_EQ(get(d, "getTimezoneOffset"), "i:" + std::to_string(-offsetAt(kChristmas)));
  EXPECT_EQ(get(d, "getYear"), "i:104");
  WStringPtr text(toText(d));
  EXPECT_EQ(toNarrowString(text.get()), "[object Date]");
  if (const Zone* z = currentZone()) {
    EXPECT_EQ(get(d, "getHours"), "i:" + std::to_string(z->hours));
  }
}

TEST_F(Date, ParseReadsZoneInAnyMachineZone) {
  JSNode* d = parse(S("12/25/2004 10:20:30 +0900"));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->kind, jsDateKind());
  EXPECT_EQ(utcFields(d), "i:2004 i:11 i:25 i:1 i:20 i:30");
  EXPECT_EQ(get(d, "getUTCDay"), "i:6");
  EXPECT_EQ(get(d, "getTime"), "d:1200000000000");   // the time word stays the creation time
  if (const Zone* z = currentZone()) {
    EXPECT_EQ(get(d, "getHours"), "i:" + std::to_string(z->hours));
  }
}

TEST_F(Date, ParseForms) {
  struct Case { const char* text; const char* utc; } cases[] = {
    {"25 Dec 2004", "i:2004 i:11 i:25 i:0 i:0 i:0"},
    {"25 dec 2004 10:20:30", "i:2004 i:11 i:25 i:10 i:20 i:30"},
    {"25 December 2004", "i:2004 i:11 i:25 i:0 i:0 i:0"},
    // "Auguest" is the table's long name, so August is no month: month -1 is December
    // of the year before.
    {"25 August 2004", "i:2003 i:11 i:25 i:0 i:0 i:0"},
    {"25 Auguest 2004", "i:2004 i:7 i:25 i:0 i:0 i:0"},
    {"2004/12/25 10:20", "i:2004 i:11 i:25 i:10 i:20 i:0"},
    {"1/2/2004 10:00:00 -0530", "i:2004 i:0 i:2 i:15 i:30 i:0"},
    {" \t12/25/2004 10:20:30  +0100", "i:2004 i:11 i:25 i:9 i:20 i:30"},
  };
  for (const Case& c : cases) {
    JSNode* d = parse(S(c.text));
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(utcFields(d), c.utc) << c.text;
  }
}

TEST_F(Date, ParseRejectsWhatIsNoShortString) {
  std::string longest = "12/25/2004 10:20:30 +0900";
  longest.resize(47, ' ');
  EXPECT_EQ(parse(S(longest.c_str()))->kind, jsDateKind());
  EXPECT_EQ(describe(parse(S((longest + " ").c_str()))), "NaN");
  EXPECT_EQ(describe(parse(I(5))), "NaN");
  EXPECT_EQ(callText(&vm, dateAt(kLater), "parse"), "NaN");
  EXPECT_EQ(describe(parse(S("12/25/99999999999 99:99:99 +9999"))), "[object Date]");
}

TEST_F(Date, SettersKeepTheirRanges) {
  struct Case { const char* setter; int32_t v; const char* getter; bool accepted; } cases[] = {
    {"setDate", 0, "getDate", false},         {"setDate", 31, "getDate", true},
    {"setUTCDate", 0, "getUTCDate", true},    {"setUTCDate", 32, "getUTCDate", false},
    {"setMonth", 12, "getMonth", false},      {"setMonth", 0, "getMonth", true},
    {"setUTCMonth", -1, "getUTCMonth", false}, {"setUTCMonth", 3, "getUTCMonth", true},
    {"setFullYear", 1900, "getFullYear", false}, {"setFullYear", 1901, "getFullYear", true},
    {"setUTCFullYear", 2010, "getUTCFullYear", true},
    {"setYear", 1900, "getYear", false},      {"setYear", 99, "getYear", true},
    {"setHours", 24, "getHours", false},      {"setHours", 23, "getHours", true},
    {"setUTCHours", 0, "getUTCHours", true},  {"setMinutes", 60, "getMinutes", false},
    {"setMinutes", 59, "getMinutes", true},   {"setUTCMinutes", 7, "getUTCMinutes", true},
    {"setSeconds", -1, "getSeconds", false},  {"setUTCSeconds", 59, "getUTCSeconds", true},
    {"setMilliseconds", 5, "getMilliseconds", false},
  };
  for (const Case& c : cases) {
    JSNode* d = dateAt(kChristmas);
    std::string before = get(d, c.getter);
    EXPECT_EQ(callText(&vm, d, c.setter, {I(c.v)}), "u") << c.setter;
    std::string expected = c.accepted ? "i:" + std::to_string(c.v) : before;
    EXPECT_EQ(get(d, c.getter), expected) << c.setter << " " << c.v;
  }
  JSNode* d = dateAt(kChristmas);
  EXPECT_EQ(callText(&vm, d, "setMonth"), "u");
  EXPECT_EQ(callText(&vm, d, "setMonth", {S("x")}), "u");
  EXPECT_EQ(callText(&vm, d, "setHours", {I(3)}), "u");
  EXPECT_EQ(utcFields(d), "i:2004 i:11 i:25 i:1 i:20 i:30");   // the other side stays
  EXPECT_EQ(get(d, "getTime"), "d:1103937630000");
}

TEST_F(Date, SetTimeTakesSeconds) {
  JSNode* d = dateAt(kChristmas);
  EXPECT_EQ(callText(&vm, d, "setTime", {I(1000000000)}), "u");
  EXPECT_EQ(get(d, "getTime"), "d:1000000000000");
  EXPECT_EQ(utcFields(d), "i:2001 i:8 i:9 i:1 i:46 i:40");
  struct tm local;
  time_t t = 1000000000;
  localtime_r(&t, &local);
  EXPECT_EQ(get(d, "getHours"), "i:" + std::to_string(local.tm_hour));
}

TEST_F(Date, Texts) {
  JSNode* d = dateAt(kChristmas);
  EXPECT_EQ(get(d, "toGMTString"), "s:Sat, 25 Dec 2004 01:20:30 UTC");
  EXPECT_EQ(get(d, "toUTCString"), "s:Sat, 25 Dec 2004 01:20:30 UTC");
  if (const Zone* z = currentZone()) {
    EXPECT_EQ(get(d, "toLocaleString"), std::string("s:") + z->localeText);
  }
  callText(&vm, d, "setUTCDate", {I(0)});   // normalised to the last day of November
  EXPECT_EQ(get(d, "toGMTString"), "s:Tue, 30 Nov 2004 01:20:30 UTC");
}

TEST_F(Date, UtcIsNowMinusTheZoneOffset) {
  dateAt(kLater);
  double expected = (double(kLater) - offsetAt(kLater) * 60.0) * 1000.0;
  JSNode* r = callNative(&vm, made.back(), "UTC");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind, JSK_NUMBER);
  EXPECT_EQ(nodeDouble(r), expected);
  freeNode(r);
}

// Summer time: the offset is the one in force, and a setter that moves the date into
// the other season keeps the wall time it set.
TEST_F(Date, DaylightSavingTime) {
  if (offsetAt(kJuly) == offsetAt(kChristmas)) GTEST_SKIP() << "no summer time in this zone";
  JSNode* summer = dateAt(kJuly);
  EXPECT_EQ(get(summer, "getTimezoneOffset"), "i:" + std::to_string(-offsetAt(kJuly)));
  JSNode* winter = dateAt(kChristmas);
  std::string hours = get(winter, "getHours");
  callText(&vm, winter, "setMonth", {I(6)});
  std::string text = get(winter, "toLocaleString");
  EXPECT_NE(text.find(" Jul 2004 " + hours.substr(2) + ":20:30"), std::string::npos) << text;
  JSNode* set = dateAt(kChristmas);
  callText(&vm, set, "setTime", {I(int32_t(kJuly))});
  EXPECT_EQ(utcFields(set), "i:2004 i:6 i:4 i:16 i:0 i:0");
}

TEST_F(Date, NamedInstancesComeFromTheConstructor) {
  JSNode* d = newFromName(u"Date", 0);
  ASSERT_TRUE(d);
  made.push_back(d);
  EXPECT_EQ(d->kind, jsDateKind());
  EXPECT_EQ(d->length, 80u);
}

}  // namespace
