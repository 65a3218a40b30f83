// Calendar dates: day arithmetic over month, year and leap-year ends, the long date text and
// its parser, ISO 8601 date-times, and the fixed local date.
#include "engine/core/CalendarDate.h"
#include "engine/core/LocalClock.h"

#include <gtest/gtest.h>

using engine::CalendarDate;
using engine::LocalClock;

namespace {

// Checks calendar dates as plain values: written to text and read back, moved by whole days,
// converted from ISO text to UTC, and supplied by a clock that can be fixed. Most tests walk a
// table of cases and print the failing input. The helper d builds the expected values and
// dereferences the result of make unchecked, so it must be given a real date. The fixed moment is
// shared state that outlasts the call that sets it, so the clock test clears it before it ends.
CalendarDate d(int y, int m, int day, int h = 0, int min = 0, int s = 0) { return *CalendarDate::make(y, m, day, h, min, s); }

// The cases take in both ends of the calendar, a leap day and the two days around the start of
// 1970. Days are padded to two digits and years to four, as in 01 January 0001.
TEST(CalendarDateTest, LongDatesAreWrittenAndReadBack) {
    struct Case {
        CalendarDate date;
        const char* text;
    } cases[] = {
        {d(2026, 12, 24), "Thursday, 24 December 2026"}, {d(2027, 1, 1), "Friday, 01 January 2027"},
        {d(2024, 2, 29), "Thursday, 29 February 2024"},  {d(2000, 3, 5), "Sunday, 05 March 2000"},
        {d(1, 1, 1), "Monday, 01 January 0001"},         {d(9999, 12, 31), "Friday, 31 December 9999"},
        {d(1970, 1, 1), "Thursday, 01 January 1970"},    {d(1969, 12, 31), "Wednesday, 31 December 1969"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.longDate(), c.text);
        const auto back = CalendarDate::parseLongDate(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.date) << c.text;
    }
    // The time of day is not written, and reading gives midnight.
    EXPECT_EQ(d(2026, 12, 24, 23, 59, 30).longDate(), "Thursday, 24 December 2026");
    // Dereferenced without a check because the loop has already parsed this same text, and a
    // failed ASSERT_TRUE there would have ended the test.
    EXPECT_EQ(CalendarDate::parseLongDate("Thursday, 24 December 2026")->hour, 0);
}

// The weekday must agree with the date: 24 December 2026 is a Thursday, so the same text with
// Friday is refused. Year 0000 fails although its weekday fits, because the calendar starts at
// year 1.
TEST(CalendarDateTest, TextsThatAreNotLongDatesDoNotRead) {
    for (const char* text : {"", "Thursday", "Thursday, 24 December", "Thursday, 24 Decembre 2026", "Friday, 24 December 2026",
                             "Thursday, 4 December 2026", "Thursday, 24 December 26", "Thursday 24 December 2026",
                             "Monday, 29 February 2025", "Thursday, 32 December 2026", "Thursday, 24 December 2026 x",
                             "Thursday, 24 December 20266", "Saturday, 01 January 0000"})
        EXPECT_FALSE(CalendarDate::parseLongDate(text)) << text;
    // Letter case and spaces around the text are forgiven.
    EXPECT_TRUE(CalendarDate::parseLongDate("  THURSDAY, 24 december 2026 "));
}

// The time of day is carried along unchanged. 2100 is no leap year but 2000 is, so one day after
// 28 February gives 1 March in the first and 29 February in the second.
TEST(CalendarDateTest, DaysAddAcrossMonthYearAndLeapEnds) {
    struct Case {
        CalendarDate from;
        int days;
        CalendarDate to;
    } cases[] = {
        {d(2026, 12, 31, 23, 59), 1, d(2027, 1, 1, 23, 59)}, {d(2027, 1, 1, 0, 1), -1, d(2026, 12, 31, 0, 1)},
        {d(2024, 2, 28), 1, d(2024, 2, 29)},                 {d(2025, 2, 28), 1, d(2025, 3, 1)},
        {d(2100, 2, 28), 1, d(2100, 3, 1)},                  {d(2000, 2, 28), 1, d(2000, 2, 29)},
        {d(2026, 3, 31), -31, d(2026, 2, 28)},               {d(2026, 1, 1), 365, d(2027, 1, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.from.addDays(c.days), c.to) << c.from.iso() << " + " << c.days;
    // Past the ends of the calendar there is no day: never one that equals the first or last.
    const CalendarDate last = *CalendarDate::make(9999, 12, 31, 8, 0);
    EXPECT_FALSE(CalendarDate::earliest().addDays(-1));
    EXPECT_FALSE(last.addDays(1));
    EXPECT_EQ(CalendarDate::earliest().addDays(1), d(1, 1, 2));
    EXPECT_EQ(last.addDays(-1), d(9999, 12, 30, 8, 0));
    EXPECT_EQ(last.addDays(0), last);
    // Days between two dates, whatever their hours, across the whole calendar.
    EXPECT_EQ(d(2026, 12, 31, 23, 59).daysUntil(d(2027, 1, 1, 0, 1)), 1);
    // Just two minutes apart, yet a full day each way, because midnights crossed are counted and
    // not hours.
    EXPECT_EQ(d(2027, 1, 1, 0, 1).daysUntil(d(2026, 12, 31, 23, 59)), -1);
    // Years 1 to 9999 hold 3652059 days, and the distance from the first to the last is one less.
    EXPECT_EQ(CalendarDate::earliest().daysUntil(last), 3652058);
    EXPECT_FALSE(d(2026, 12, 24, 0, 0).sameDay(d(2026, 12, 25, 0, 0)));
    EXPECT_TRUE(d(2026, 12, 24, 0, 0).sameDay(d(2026, 12, 24, 23, 59)));
}

// The offset is taken away to reach UTC: 01:30 at +02:00 is 23:30 the day before, and 23:30 at
// -0130 is 01:00 the day after. Fractions of a second are dropped, and a text without a zone is
// read as UTC. The last case is refused because its UTC moment would fall in the year 10000.
TEST(CalendarDateTest, IsoDateTimesReadAsUtc) {
    struct Case {
        const char* text;
        bool ok;
        CalendarDate utc;
    } cases[] = {
        {"2027-03-10T12:00:00Z", true, d(2027, 3, 10, 12)},
        {" 2027-03-10T12:00:00.123456Z\n", true, d(2027, 3, 10, 12)},
        {"2027-03-10T01:30:00+02:00", true, d(2027, 3, 9, 23, 30)},
        {"2027-03-10T23:30:00-0130", true, d(2027, 3, 11, 1, 0)},
        {"2027-03-10 12:00", true, d(2027, 3, 10, 12)},
        {"2027-03-10", true, d(2027, 3, 10)},
        {"2026-12-31T23:59:59-00:01", true, d(2027, 1, 1, 0, 0, 59)},
        {"2027-02-29T12:00:00Z", false, {}},
        {"2027-13-01T12:00:00Z", false, {}},
        {"2027-03-10T24:00:00Z", false, {}},
        {"2027-03-10T12:00:00Q", false, {}},
        {"2027-03-10T12:00:00Z trailing", false, {}},
        {"10.03.2027", false, {}},
        {"", false, {}},
        {"9999-12-31T23:00:00-05:00", false, {}},
    };
    for (const Case& c : cases) {
        const auto got = CalendarDate::parseIsoUtc(c.text);
        EXPECT_EQ(got.has_value(), c.ok) << c.text;
        // Compares just when a value was both expected and found, so a wrong refusal is reported
        // above and an empty result is not dereferenced.
        if (got && c.ok) {
            EXPECT_EQ(*got, c.utc) << c.text;
        }
    }
}

// A fixed moment is local time, so texts with a zone are refused, even Z.
TEST(LocalClockTest, AFixedMomentIsReturnedUntilCleared) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"2026-12-31", true}, {"2026-12-31T23:59", true}, {"2026-12-31T23:59Z", false},
                 {"2026-12-31T10:00-05:00", false}, {"31.12.2026", false}, {"2026-02-30", false}, {"", false},
                 // Exactly the two forms: no seconds, fractions, spaces around, other separators.
                 {"2026-12-31T23:59:30", false}, {"2026-12-31T23:59:30.5", false}, {" 2026-12-31", false},
                 {"2026-12-31 ", false}, {"\t2026-12-31T23:59", false}, {"2026-12-31 23:59", false},
                 {"2026-12-31t23:59", false}, {"2026/12/31", false}, {"2026-12-31T24:00", false},
                 {"2026-12-31T23:60", false}, {"+2026-12-31", false}, {"2026-1-31", false}};
    for (const Case& c : cases) EXPECT_EQ(LocalClock::parseFixed(c.text).has_value(), c.ok) << c.text;
    LocalClock::setFixed(LocalClock::parseFixed("2026-12-31T23:59"));
    EXPECT_EQ(LocalClock::now(), d(2026, 12, 31, 23, 59));
    // An empty value brings the real clock back. Without this the fixed moment would stay in force
    // for later tests in the same process.
    LocalClock::setFixed(std::nullopt);
    EXPECT_NE(LocalClock::now(), d(2026, 12, 31, 23, 59));
    EXPECT_GE(LocalClock::now().year, 2024);
}

} // namespace
