// Date as JavaScript has it, run under several zones: the numbers against what duk
// prints in the same zone, and the texts (which the language leaves to the host) and
// the forms Date.parse reads against the browsers' forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>
#include "tests/sxc/snippet_cases.h"

namespace {

// Zones paired with each script in kNumbers: no offset, east with summer time, west with summer
// time, and east without it. For the instant 1103937630123 getTimezoneOffset is 0, -60, 300 and
// -540, and in New York the local day is still the 24th while UTC has the 25th, so mixing up local
// and UTC getters shows.
const char* const kZones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Tokyo"};

// Sets TZ for the test's length (the machine and duk both read it).
struct ZoneScope {
  // A copy, since the text getenv points to may change once setenv runs.
  std::string saved;
  // Tells an unset TZ from an empty one, so that the destructor can put back either state.
  bool had;
  explicit ZoneScope(const char* zone) : had(std::getenv("TZ") != nullptr) {
    if (had) saved = std::getenv("TZ");
    setenv("TZ", zone, 1);
    // Makes the C library read the new TZ now; localtime_r, for one, need not look at the variable
    // again by itself.
    tzset();
  }
  ~ZoneScope() {
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

// Holds no expected output: duk supplies it at run time, in the same zone.
struct DukCase {
  const char* name;
  const char* source;
};
// gtest finds this by argument-dependent lookup and shows the case's name in messages instead of
// the struct's bytes.
void PrintTo(const DukCase& c, std::ostream* os) { *os << c.name; }

// Most rows print numbers, or compare a date's text with itself, so that the host's text format
// hardly matters. They lean on overflow: Date.UTC(2006, 13, 1) carries into February 2007, and
// setMonth(1) on January 31, 2006 lands on March 3, from where setDate(0) steps back to February
// 28. Years 0 to 99 mean 1900 and up, so 99 gives 1999 while -1 stays -1. 8.64e15 is the last
// valid time, and one millisecond more gives NaN.
const DukCase kNumbers[] = {
  {"getters in local time and UTC",
   "var d = new Date(1103937630123); print(d.valueOf()); print(d.getTimezoneOffset()); print(d.getYear());"
   "print([d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds()].join());"
   "print([d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCDay(), d.getUTCHours(), d.getUTCMinutes(), d.getUTCSeconds(), d.getUTCMilliseconds()].join());"},
  {"constructor forms",
   "print(new Date(2006, 11, 25).getTime()); print(new Date(2006, 14, 35, 25, 61, 61, 1001).getTime());"
   "print(new Date(2006, 0).getMonth()); print(new Date(99, 0, 1).getFullYear()); print(new Date(-1, 0).getFullYear());"
   "print(new Date(new Date(5)).getTime()); print(new Date(true).getTime()); print(new Date(1.9).getTime()); print(new Date(-1.9).getTime());"
   "print(new Date(8.64e15).getTime() + ' ' + new Date(8.64e15 + 1).getTime()); print(new Date(2006, 6, 25, 10, 0, 0).getHours());"
   "print(new Date(2000, 1, 29).getDate() + ' ' + new Date(1900, 1, 29).getDate() + ' ' + new Date(2100, 11, 31).getDay());"
   "print(typeof new Date().getTime());"},
  {"invalid dates", "print(new Date(NaN).getTime()); print(new Date(NaN).getHours()); print(new Date(NaN) + '');"
   "print(new Date(1e12).setDate(NaN)); print(isNaN(new Date(NaN)));"},
  {"Date.UTC",
   "print(Date.UTC(2006, 11, 25, 10, 0, 0)); print(Date.UTC(2006, 13, 1)); print(Date.UTC(99, 0));"
   "print(Date.UTC(2006, 0, 1, 0, 0, 0, 1.7)); print(Date.UTC()); print(Date.UTC(1970, 0, 1, 0, 0, 0, -1));"
   "print(Date.UTC(2006, -1, 1)); print(Date.UTC(2006, 11, 0));"},
  {"local setters",
   "var s = new Date(2006, 0, 31); print(s.setMonth(1)); print(s.setDate(0)); print(s.getDate()); print(s.setHours(25));"
   "print(s.setMinutes(-1)); print(s.setFullYear(2007, 5, 6)); print(s.setSeconds(30)); print(s.setMinutes(1, 2, 3));"
   "print(s.setMonth(3, 31)); print(s.setHours(1, 2)); print(s.setMilliseconds(1500)); print(s.setDate());"},
  {"UTC setters",
   "var s = new Date(883612800000); print(s.setUTCHours(3, 4, 5, 6)); print(s.getUTCMilliseconds()); print(s.setUTCMinutes(4));"
   "print(s.setUTCSeconds(5, 6)); print(s.setUTCDate(31)); print(s.setUTCMonth(1)); print(s.setUTCFullYear(2000));"
   "print(s.setUTCMilliseconds(7)); print(s.setTime(0)); print(s.setTime('x'));"},
  {"dates in arithmetic and comparison",
   "var d = new Date(1103937630123); print(d - 1); print(d + 1 === d.toString() + '1'); print(String(d) === d.toString());"
   "print(new Date(2006, 11, 25) < new Date(2006, 11, 26)); print(new Date(5) > new Date(4)); print(new Date(5) - new Date(4));"
   "print(new Date(0).getDay() + ' ' + new Date(0).getUTCDay()); print(new Date(-1).getUTCFullYear() + ' ' + new Date(-1).getUTCMilliseconds());"},
  {"parsing its own texts", "var d = new Date(1103937630000); print(Date.parse(d.toString())); print(Date.parse(d.toUTCString()));"
   "print(Date.parse('2006-12-25')); print(Date.parse('2006-12-25T10:00:00Z')); print(Date.parse('2006-12-25T10:00:00.5+01:00'));"
   "print(Date.parse('garbage'));"},
};

class DateAsDuk : public testing::TestWithParam<std::tuple<DukCase, const char*>> {};

// One script in one zone, run by duk and by runSnippet; the two outputs must be equal to the byte.
TEST_P(DateAsDuk, PrintsWhatDukPrints) {
  const DukCase& c = std::get<0>(GetParam());
  // Has to stand before both runs, so that they see the same zone. Its destructor restores TZ on
  // the skip path too.
  ZoneScope zone(std::get<1>(GetParam()));
  std::string duk;
  // GTEST_SKIP returns from the test here, because without duk there is nothing to compare with.
  if (!runDuk(c.source, &duk)) GTEST_SKIP() << "duk is not installed";
  ScriptRun r = runSnippet(c.source);
  EXPECT_TRUE(r.ok) << r.reports;
  EXPECT_EQ(duk, r.output) << r.reports;
}

// gtest takes only letters, digits and underscores in a test name, and wants each name once.
// "Date.UTC" in Europe/Berlin becomes Date_UTC_Europe_Berlin.
std::string dukCaseName(const testing::TestParamInfo<std::tuple<DukCase, const char*>>& info) {
  std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
  // The cast keeps isalnum defined for bytes above 0x7F, which are negative where char is signed.
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

// Combine makes the full product, so a new script runs in each zone and a new zone runs each
// script.
INSTANTIATE_TEST_SUITE_P(Numbers, DateAsDuk, testing::Combine(testing::ValuesIn(kNumbers), testing::ValuesIn(kZones)),
                         dukCaseName);

// The zone belongs to the row because the expected text is written out for that zone alone.
struct TextCase {
  const char* name;
  const char* zone;
  const char* source;
  const char* output;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// A text without a zone is read as local time: 'Dec 25, 2006' gives 1167004800000 in UTC but
// 1167001200000 in Berlin, one hour less. A zone in the text wins over TZ, so 10:00 EST is 15:00
// UTC, 1167058800000, even in Berlin. The July date in Berlin checks that summer time gives +0200,
// and month 13 must give NaN.
const TextCase kTexts[] = {
  {"texts in UTC", "UTC",
   "var d = new Date(1103937630123); print(d); print(d.toUTCString()); print(d.toGMTString()); print(d.toLocaleString());"
   "print(d.toDateString()); print(d.toTimeString()); print(d.toLocaleDateString()); print(d.toLocaleTimeString());",
   "Sat Dec 25 2004 01:20:30 GMT+0000\nSat, 25 Dec 2004 01:20:30 GMT\nSat, 25 Dec 2004 01:20:30 GMT\n"
   "Sat Dec 25 01:20:30 2004\nSat Dec 25 2004\n01:20:30 GMT+0000\n12/25/04\n01:20:30\n"},
  {"texts in Berlin", "Europe/Berlin",
   "var d = new Date(1103937630123); print(d); print(d.toUTCString()); print(d.toLocaleString()); print(d.toTimeString());"
   "print(new Date(2006, 6, 1, 12, 0, 0));",
   "Sat Dec 25 2004 02:20:30 GMT+0100\nSat, 25 Dec 2004 01:20:30 GMT\nSat Dec 25 02:20:30 2004\n02:20:30 GMT+0100\n"
   "Sat Jul 01 2006 12:00:00 GMT+0200\n"},
  {"Invalid Date", "UTC", "var n = new Date(NaN); print(n); print(n.toUTCString()); print(n.toLocaleString()); print('' + new Date('x'));",
   "Invalid Date\nInvalid Date\nInvalid Date\nInvalid Date\n"},
  {"the forms browsers parse, in UTC", "UTC",
   "print(Date.parse('Mon, 25 Dec 2006 10:00:00 GMT')); print(Date.parse('Dec 25, 2006')); print(Date.parse('2006/12/25 10:00:00'));"
   "print(Date.parse('12/25/2006')); print(Date.parse('25 Dec 2006')); print(Date.parse('December 25, 2006 10:00:00 PM'));",
   "1167040800000\n1167004800000\n1167040800000\n1167004800000\n1167004800000\n1167084000000\n"},
  {"the forms browsers parse, in Berlin", "Europe/Berlin",
   "print(Date.parse('Mon, 25 Dec 2006 10:00:00 GMT')); print(Date.parse('Dec 25, 2006')); print(Date.parse('2006/12/25 10:00:00'));"
   "print(Date.parse('12/25/2006')); print(Date.parse('Mon, 25 Dec 2006 10:00:00 +0100')); print(Date.parse('12/25/2006 10:00:00 GMT+0100'));"
   "print(Date.parse('Mon Dec 25 2006 10:00:00 GMT+0100 (CET)')); print(Date.parse('Dec 25 2006 10:00 EST'));"
   "print(new Date('Dec 25, 2006 10:00:00').getHours()); print(Date.parse('13/45/2006'));",
   "1167040800000\n1167001200000\n1167037200000\n1167001200000\n1167037200000\n1167037200000\n1167037200000\n"
   "1167058800000\n10\nNaN\n"},
  {"a date's text is parsed back", "America/New_York",
   "var d = new Date(2006, 6, 4, 12, 30, 15); print(Date.parse(d.toString()) === d.getTime() - d.getMilliseconds());"
   "print(new Date(d.toUTCString()).getTime() === d.getTime());",
   "true\ntrue\n"},
};

class DateTexts : public testing::TestWithParam<TextCase> {};

// Needs no duk, as the expected text stands in the table.
TEST_P(DateTexts, PrintsTheBrowsersForms) {
  const TextCase& c = GetParam();
  ZoneScope zone(c.zone);
  ScriptRun r = runSnippet(c.source);
  EXPECT_TRUE(r.ok) << r.reports;
  // r.output is a std::string, so the characters are compared, not the pointers.
  EXPECT_EQ(c.output, r.output) << r.reports;
}

std::string textCaseName(const testing::TestParamInfo<TextCase>& info) {
  std::string n = info.param.name;
  for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Texts, DateTexts, testing::ValuesIn(kTexts), textCaseName);

}  // namespace
