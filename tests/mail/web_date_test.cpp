/*
 * Turns date text as web pages write it into a mail Date header line, and checks the steps on the
 * way. Tables feed UTF-16 text and the fixed clock kTestNow to parseWebDate, and the resulting
 * time and zone go to formatDateHeader, so one expected string covers date, time, weekday and zone
 * together. Smaller tests pin the helpers: Japanese text to ASCII, month words, the choice of a
 * missing year and the use of the local offset. The tests share the process-wide TZ setting, which
 * the fixture puts back to UTC before each of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "mq/mail/web_date.h"
#include "tests/mail/mail_env.h"

namespace {

class WebDate : public ::testing::Test {
 protected:
  // Runs before each test because one test below changes TZ for the whole process. With another
  // offset in force, the cases without a page zone would no longer give -0000. tzset makes the C
  // library take up the new value.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

struct DateCase {
  // Where ok is false, header is null and must not be compared.
  const char16_t* text;
  bool ok;
  const char* header;  // formatDateHeader of the result
};

TEST_F(WebDate, ReadsEveryForm) {
  // Four-digit or slash-separated years may come first, while "12/20/04" is month first and
  // "12.04.2024" is day first. Two-digit years split between centuries: 99 gives 1999, 04 and 37
  // give 2004 and 2037. The weekday comes from the date, not the text: the Japanese case marked as
  // a Monday in brackets yields Fri, 15 Oct 2004. An unusable zone such as +2400 is dropped and
  // the date kept, but an impossible month, day or hour fails the whole parse.
  const DateCase cases[] = {
      {u"2004/12/20 10:30 +0900", true, "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"},
      {u"12/20/04", true, "Date: Mon, 20 Dec 2004 00:00:00 -0000\r\n"},
      {u"99/12/20", true, "Date: Mon, 20 Dec 1999 00:00:00 -0000\r\n"},
      {u"1/2/37 8:05:09", true, "Date: Fri, 2 Jan 2037 08:05:09 -0000\r\n"},
      {u"Mon, 20 Dec 2004 10:30:00 -0530", true, "Date: Mon, 20 Dec 2004 10:30:00 -0530\r\n"},
      {u"20 dec 2004", true, "Date: Mon, 20 Dec 2004 00:00:00 -0000\r\n"},
      {u"20 Auguest 2004 7:01", true, "Date: Fri, 20 Aug 2004 07:01:00 -0000\r\n"},
      {u"2004\u5E7412\u670820\u65E5 10:30", true, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},
      {u"\u4E8C\u3007\u3007\u56DB\u5E74\u5341\u4E8C\u6708\u4E8C\u5341\u65E5", true,
       "Date: Mon, 20 Dec 2004 00:00:00 -0000\r\n"},
      {u"2004\u5E74\u5341\u6708\u5341\u4E94\u65E5(\u6708)", true,
       "Date: Fri, 15 Oct 2004 00:00:00 -0000\r\n"},
      // A page's +0000 is UTC; its -0000, like no zone on a machine whose offset is 0,
      // says the offset is unknown.
      {u"2004/12/20 10:30 +0000", true, "Date: Mon, 20 Dec 2004 10:30:00 +0000\r\n"},
      {u"2004/12/20 10:30 -0000", true, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},
      {u"2004/12/20 10:30", true, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},
      {u"2004/12/20 10:30 +0530", true, "Date: Mon, 20 Dec 2004 10:30:00 +0530\r\n"},
      {u"2004/12/20 10:30 -0100", true, "Date: Mon, 20 Dec 2004 10:30:00 -0100\r\n"},
      {u"2004/12/20 10:30 +2359", true, "Date: Mon, 20 Dec 2004 10:30:00 +2359\r\n"},
      // Time and zone in brackets; zone names that mean UTC.
      {u"03/18/24 (21:09:44 UTC)", true, "Date: Mon, 18 Mar 2024 21:09:44 +0000\r\n"},
      {u"2004/12/20 10:30 gmt", true, "Date: Mon, 20 Dec 2004 10:30:00 +0000\r\n"},
      {u"2004/12/20 [10:30 +0900]", true, "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"},
      {u"2004/12/20 10:30 UTCX", true, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},  // no name
      {u"2004/12/20 10:30 +2400", true, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},  // not a zone
      // 12-hour times: a marker before or after the time, in either case.
      {u"18 Mar 2024, 08:01:00 PM", true, "Date: Mon, 18 Mar 2024 20:01:00 -0000\r\n"},
      {u"19 Mar 2024, 03:44:06 AM", true, "Date: Tue, 19 Mar 2024 03:44:06 -0000\r\n"},
      {u"18 Mar 2024, 12:05:00 AM", true, "Date: Mon, 18 Mar 2024 00:05:00 -0000\r\n"},
      {u"18 Mar 2024, 12:05:00 PM", true, "Date: Mon, 18 Mar 2024 12:05:00 -0000\r\n"},
      {u"2004/12/20 7:15pm +0900", true, "Date: Mon, 20 Dec 2004 19:15:00 +0900\r\n"},
      {u"12/20/04 7:15 p.m.", true, "Date: Mon, 20 Dec 2004 19:15:00 -0000\r\n"},
      {u"2004\u5E7412\u670820\u65E5 \u5348\u5F8C8:01", true,
       "Date: Mon, 20 Dec 2004 20:01:00 -0000\r\n"},
      {u"2004/12/20 11:30 \u5348\u524D", true, "Date: Mon, 20 Dec 2004 11:30:00 -0000\r\n"},
      {u"2004/12/20 18:30 PM", true, "Date: Mon, 20 Dec 2004 18:30:00 -0000\r\n"},  // kept
      {u"2004/12/20 8:30 PMX", true, "Date: Mon, 20 Dec 2004 08:30:00 -0000\r\n"},  // no marker
      // ISO and day-first forms, and a time before its date.
      {u"10:15:30 2024-04-12", true, "Date: Fri, 12 Apr 2024 10:15:30 -0000\r\n"},
      {u"2024-04-12 10:15", true, "Date: Fri, 12 Apr 2024 10:15:00 -0000\r\n"},
      {u"2024-04-12 10:15:30 +0200", true, "Date: Fri, 12 Apr 2024 10:15:30 +0200\r\n"},
      {u"2024-04-12T10:15", true, "Date: Fri, 12 Apr 2024 10:15:00 -0000\r\n"},
      {u"2024-04-12T10:15:30", true, "Date: Fri, 12 Apr 2024 10:15:30 -0000\r\n"},
      {u"12.04.2024 10:15", true, "Date: Fri, 12 Apr 2024 10:15:00 -0000\r\n"},
      {u"12-04-2024", true, "Date: Fri, 12 Apr 2024 00:00:00 -0000\r\n"},
      {u"2024-04-12, Friday 10:15", true, "Date: Fri, 12 Apr 2024 10:15:00 -0000\r\n"},
      {u"08:01 PM 2024-04-12", true, "Date: Fri, 12 Apr 2024 20:01:00 -0000\r\n"},
      {u"2024-13-12 10:15", false, nullptr},
      {u"10:15", false, nullptr},
      {u"20 August 2004", false, nullptr},
      {u"13/20/2004", false, nullptr},
      {u"2004/12/20 24:00", false, nullptr},
      {u"2004/12/32", false, nullptr},
      {u"yesterday", false, nullptr},
      {u"", false, nullptr},
  };
  for (const DateCase& c : cases) {
    std::u16string text(c.text);
    struct tm t{};
    // Matches no expected header, so a parse that reports success without setting the zone fails
    // the comparison below.
    int zone = 12345;
    bool ok = parseWebDate(text.data(), text.size(), &t, &zone, kTestNow);
    // The assertion ends the table at the first wrong result. The message narrows each UTF-16 unit
    // to a char, so Japanese text is unreadable in it, which affects only the printout.
    ASSERT_EQ(ok, c.ok) << std::string(text.begin(), text.end());
    if (ok) {
      EXPECT_EQ(formatDateHeader(t, zone), c.header);
    }
  }
}

// "20 Dec 10:30" carries no year: this year's, unless that moment is still to come.
TEST_F(WebDate, YearOfDatesWithoutOne) {
  // The cases place kTestNow at noon on 15 June 2026. "15 Jun 11:30 PM" becomes 23:30, which is
  // later than noon, so the year steps back to 2025, while 11:30 AM has passed and keeps 2026.
  struct Case {
    const char16_t* text;
    int year;
  } cases[] = {
      {u"20 Dec 10:30", 2025},     // December 2026 lies ahead of mid-June 2026
      {u"10 Jun 10:30", 2026},
      {u"15 Jun 11:59:59", 2026},
      {u"15 Jun 12:30", 2025},     // half an hour from now
      {u"15 Jun 11:30 AM", 2026},
      {u"15 Jun 11:30 PM", 2025},  // the marker counts before the year is chosen
  };
  for (const Case& c : cases) {
    std::u16string text(c.text);
    struct tm t{};
    int zone = 0;
    ASSERT_TRUE(parseWebDate(text.data(), text.size(), &t, &zone, kTestNow));
    // tm_year counts from 1900, so 2025 is stored as 125.
    EXPECT_EQ(t.tm_year + 1900, c.year) << std::string(text.begin(), text.end());
  }
}

// The character for ten depends on its neighbours. Alone it gives "10", before a digit it gives
// "1", after a digit it gives "0", and between two digits it adds nothing, so two-ten-five becomes
// "25". Markers come out with spaces around them, which keeps " PM 8:01" apart from the text
// before it.
TEST_F(WebDate, JapaneseNumeralsAndTens) {
  struct Case {
    const char16_t* text;
    const char* ascii;
  } cases[] = {
      {u"\u5341\u4E94", "15"},        // ten five
      {u"\u5341", "10"},
      {u"\u4E8C\u5341", "20"},        // twenty reads as a ten, not as "2"
      {u"\u4E09\u5341\u4E00", "31"},
      {u"\u4E8C\u5341\u4E94", "25"},
      {u"\u3007\u4E5D", "09"},
      {u"12\u6708", "12mn"},
      {u"a\u3042b", "ab"},            // other characters are dropped
      {u"\u5348\u5F8C8:01", " PM 8:01"},
      {u"\u5348\u524D", " AM "},
      {u"\u5348", ""},               // noon alone is no marker
  };
  for (const Case& c : cases) {
    std::u16string text(c.text);
    EXPECT_EQ(japaneseDateToAscii(text.data(), text.size()), c.ascii);
  }
}

// Letter case is ignored, and a word counts only as a whole: "Sept" is neither the short nor the
// full name, and "Decembers" has a letter too many. 0 means no month.
TEST_F(WebDate, MonthWordsAreWholeWords) {
  EXPECT_EQ(monthFromWord("jan"), 1);
  EXPECT_EQ(monthFromWord("SEPTEMBER"), 9);
  EXPECT_EQ(monthFromWord("AUGUEST"), 8);
  EXPECT_EQ(monthFromWord("August"), 0);
  EXPECT_EQ(monthFromWord("Sept"), 0);
  EXPECT_EQ(monthFromWord("Decembers"), 0);
}

// Without a page zone the local offset stands, unless it is 0: then nothing is known.
TEST_F(WebDate, ZoneWithoutPageZone) {
  // Offsets are minutes east of UTC. Only an exact 0 turns into kUnknownZone; the case with a
  // single minute guards that edge.
  const struct {
    int localOffset;
    int zone;
  } cases[] = {{0, kUnknownZone}, {540, 540}, {-300, -300}, {1, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(zoneWithoutPageZone(c.localOffset), c.zone) << c.localOffset;
}

// Minutes become hours and minutes with the sign kept apart: -330 is 5 hours 30, written -0530.
// Unknown and 0 differ only in the sign, which is why the unknown zone needs a value of its own.
TEST_F(WebDate, HeaderZones) {
  const struct {
    int zone;
    const char* header;
  } cases[] = {
      {kUnknownZone, "Date: Mon, 20 Dec 2004 10:30:00 -0000\r\n"},
      {0, "Date: Mon, 20 Dec 2004 10:30:00 +0000\r\n"},
      {540, "Date: Mon, 20 Dec 2004 10:30:00 +0900\r\n"},
      {-330, "Date: Mon, 20 Dec 2004 10:30:00 -0530\r\n"},
      {-300, "Date: Mon, 20 Dec 2004 10:30:00 -0500\r\n"},
  };
  struct tm t{};
  // Months count from 0, so 11 is December. The weekday is set by hand because no parse fills the
  // struct here.
  t.tm_year = 2004 - 1900; t.tm_mon = 11; t.tm_mday = 20; t.tm_wday = 1;
  t.tm_hour = 10; t.tm_min = 30;
  for (const auto& c : cases) EXPECT_EQ(formatDateHeader(t, c.zone), c.header) << c.zone;
}

TEST_F(WebDate, ZoneFallsBackToTheLocalOffset) {
  // POSIX TZ strings count hours west of UTC, the reverse of the header's sign: "JST-9" lies nine
  // hours ahead and gives 540, "EST5" lies five behind and gives -300.
  setenv("TZ", "JST-9", 1);
  tzset();
  EXPECT_EQ(computeLocalZoneOffset(), 540);
  setenv("TZ", "EST5", 1);
  tzset();
  EXPECT_EQ(computeLocalZoneOffset(), -300);
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(computeLocalZoneOffset(), 0);
}

}  // namespace
