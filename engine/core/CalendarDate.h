#pragma once
// A local date and time on the proleptic Gregorian calendar (years 1 to 9999), with calendar
// arithmetic and the two text forms the game reads and writes: the invariant long date
// "dddd, dd MMMM yyyy" (for example "Thursday, 24 December 2026") and ISO 8601 date-times.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct CalendarDate {
    int year = 1;
    int month = 1; // 1..12
    int day = 1;   // 1..days in the month
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The earliest representable date: 1 January of year 1, midnight.
    static CalendarDate earliest() { return CalendarDate{}; }
    // A date at midnight, or a date and time; nothing when the fields do not name one.
    static std::optional<CalendarDate> make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // Days in a month of a year (leap years included).
    static int daysInMonth(int year, int month);
    // Days since 1 January 1970 (negative before it).
    int64_t dayNumber() const;
    // Seconds since 1970-01-01 00:00:00 as if this were UTC.
    int64_t secondsSinceEpoch() const;
    // The date of a day number at midnight (clamped to the representable range).
    static CalendarDate fromDayNumber(int64_t days);
    // The date and time of a count of seconds since the epoch (clamped likewise).
    static CalendarDate fromSecondsSinceEpoch(int64_t seconds);
    // 0 = Sunday .. 6 = Saturday.
    int weekday() const;
    // This date moved by whole calendar days, the time of day kept; nothing when the day
    // falls outside years 1 to 9999 (a day before 1 January of year 1 does not exist, so it is
    // never the same as that day).
    std::optional<CalendarDate> addDays(int days) const;
    // Whole calendar days from this date to `later` (negative when `later` comes first); the
    // time of day plays no part.
    int64_t daysUntil(const CalendarDate& later) const { return later.dayNumber() - dayNumber(); }
    // True when both fall on the same day, month and year (the time of day plays no part).
    bool sameDay(const CalendarDate& other) const { return year == other.year && month == other.month && day == other.day; }
    // The date at midnight.
    CalendarDate dateOnly() const { return CalendarDate{year, month, day, 0, 0, 0}; }

    // The invariant long date: "Thursday, 24 December 2026".
    std::string longDate() const;
    // Reads a long date as longDate() writes it (month and weekday names in any letter case,
    // the weekday must match the date); the date at midnight, or nothing.
    static std::optional<CalendarDate> parseLongDate(std::string_view text);
    // "2026-12-24T09:30:00".
    std::string iso() const;
    // Reads an ISO 8601 date-time "YYYY-MM-DDTHH:MM[:SS[.fff]]" (T or a space) followed by
    // "Z", "+HH:MM", "-HH:MM" or nothing (read as UTC), with surrounding white space allowed,
    // and returns it in UTC; or just "YYYY-MM-DD" (midnight). Nothing for anything else.
    static std::optional<CalendarDate> parseIsoUtc(std::string_view text);

    bool operator==(const CalendarDate&) const = default;
};

} // namespace engine
