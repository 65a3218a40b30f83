/*
 * Converts between calendar fields, day numbers and seconds counted from 1970-01-01, and reads and
 * writes two text forms. Arithmetic goes through the count: fields become a day number, the number
 * is shifted, and fromDayNumber() turns it back into fields. The parsers walk the text with a
 * shared position, then pass the numbers to make(), which checks the ranges. Years run from 1 to
 * 9999; the conversions from a count clamp to that span, while addDays() and the parsers give no
 * value outside it.
 */
#include "engine/core/CalendarDate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>

namespace engine {
namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1970-01-01 to y-m-d on the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the shifted year. The comparison yields 1 or 0.
    y -= m <= 2;
    // Rounds down to a block of 400 years; the -399 is needed because integer division rounds
    // toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: April is month 1 of the shifted year, and (153 * 1 + 2) / 5 = 31, the
    // length of March.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A block of 400 years has 146097 days. For 1970-01-01 the sum is 4 * 146097 + 135080 =
    // 719468, so the subtraction makes that day 0.
    return era * 146097 + doe - 719468;
}

// Compares ASCII names; the casts matter because std::tolower is undefined for negative char
// values other than EOF.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Reads exactly `count` decimal digits at text[pos]; advances pos.
bool digits(std::string_view text, size_t& pos, int count, int& out) {
    if (pos + size_t(count) > text.size()) return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + size_t(i)];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    // Position and result change only after all digits were read, so a failed read leaves both as
    // they were.
    pos += size_t(count);
    out = v;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

} // namespace

int CalendarDate::daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // 1900 gives 28 for February and 2000 gives 29, by the century rule in isLeap().
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

std::optional<CalendarDate> CalendarDate::make(int year, int month, int day, int hour, int minute, int second) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    // A leap second written as 60 is refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return CalendarDate{year, month, day, hour, minute, second};
}

int64_t CalendarDate::dayNumber() const { return daysFromCivil(year, month, day); }

int64_t CalendarDate::secondsSinceEpoch() const { return dayNumber() * 86400 + hour * 3600 + minute * 60 + second; }

CalendarDate CalendarDate::fromDayNumber(int64_t z) {
    // Out-of-range input becomes the first or last supported day; callers that must refuse it have
    // to check for themselves.
    z = std::clamp(z, daysFromCivil(kMinYear, 1, 1), daysFromCivil(kMaxYear, 12, 31));
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
    // block.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Undoes the March-based month formula. Day 59 gives year 370 of block 4, day 0 of that year
    // and month 0, hence 1970-03-01.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    const int y = int(yoe + era * 400 + (m <= 2));
    return CalendarDate{y, m, d, 0, 0, 0};
}

CalendarDate CalendarDate::fromSecondsSinceEpoch(int64_t s) {
    const int64_t lo = daysFromCivil(kMinYear, 1, 1) * 86400;
    const int64_t hi = daysFromCivil(kMaxYear, 12, 31) * 86400 + 86399;
    s = std::clamp(s, lo, hi);
    int64_t days = s / 86400;
    int64_t rest = s % 86400;
    // Division rounds toward zero, so times before 1970 need a borrow: -1 gives day 0 and rest -1,
    // which becomes day -1 and 86399, or 1969-12-31T23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CalendarDate d = fromDayNumber(days);
    d.hour = int(rest / 3600);
    d.minute = int(rest % 3600 / 60);
    d.second = int(rest % 60);
    return d;
}

int CalendarDate::weekday() const {
    // 1970-01-01 was a Thursday (4).
    const int64_t w = (dayNumber() + 4) % 7;
    // The remainder keeps the sign of the day number: day -5 gives -1, moved to 6, Saturday.
    return int(w < 0 ? w + 7 : w);
}

std::optional<CalendarDate> CalendarDate::addDays(int days) const {
    const int64_t n = dayNumber() + days;
    // The range is tested before the conversion, because fromDayNumber() would clamp and hide the
    // overflow.
    if (n < daysFromCivil(kMinYear, 1, 1) || n > daysFromCivil(kMaxYear, 12, 31)) return std::nullopt;
    CalendarDate d = fromDayNumber(n);
    d.hour = hour;
    d.minute = minute;
    d.second = second;
    return d;
}

std::string CalendarDate::longDate() const {
    // Month must be 1..12 here, as it indexes the name table. Day 0 prints as "Thursday, 01
    // January 1970".
    return fmt::format("{}, {:02} {} {:04}", kWeekdays[size_t(weekday())], day, kMonths[size_t(month - 1)], year);
}

std::optional<CalendarDate> CalendarDate::parseLongDate(std::string_view text) {
    text = trim(text);
    const size_t comma = text.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view weekdayName = text.substr(0, comma);
    size_t pos = comma + 2;
    int day = 0, year = 0;
    if (!digits(text, pos, 2, day) || !expect(text, pos, ' ')) return std::nullopt;
    const size_t monthEnd = text.find(' ', pos);
    if (monthEnd == std::string_view::npos) return std::nullopt;
    const std::string_view monthName = text.substr(pos, monthEnd - pos);
    pos = monthEnd + 1;
    if (!digits(text, pos, 4, year) || pos != text.size()) return std::nullopt;
    // An unknown month name leaves 0, which make() refuses.
    int month = 0;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (equalsIgnoreCase(monthName, kMonths[i])) month = int(i) + 1;
    std::optional<CalendarDate> date = make(year, month, day);
    // The weekday must agree with the date: "Friday, 01 January 1970" gives no value.
    if (!date || !equalsIgnoreCase(weekdayName, kWeekdays[size_t(date->weekday())])) return std::nullopt;
    return date;
}

std::string CalendarDate::iso() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

std::optional<CalendarDate> CalendarDate::parseIsoUtc(std::string_view text) {
    text = trim(text);
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!digits(text, pos, 4, y) || !expect(text, pos, '-') || !digits(text, pos, 2, mo) || !expect(text, pos, '-') ||
        !digits(text, pos, 2, d))
        return std::nullopt;
    // A date alone means midnight UTC.
    if (pos == text.size()) return make(y, mo, d);
    if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
    ++pos;
    if (!digits(text, pos, 2, h) || !expect(text, pos, ':') || !digits(text, pos, 2, mi)) return std::nullopt;
    if (pos < text.size() && text[pos] == ':') {
        ++pos;
        if (!digits(text, pos, 2, s)) return std::nullopt;
        if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
            // One to nine fraction digits are read and dropped, without rounding. A tenth is left
            // over and fails the offset check below.
            ++pos;
            const size_t start = pos;
            while (pos < text.size() && pos - start < 9 && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
            if (pos == start) return std::nullopt;
        }
    }
    // A time without an offset is taken as UTC.
    int offsetMinutes = 0;
    if (pos < text.size()) {
        const char sign = text[pos];
        if (sign == 'Z' || sign == 'z') {
            ++pos;
        } else if (sign == '+' || sign == '-') {
            ++pos;
            int oh = 0, om = 0;
            if (!digits(text, pos, 2, oh)) return std::nullopt;
            // The colon is optional, so "+0530" and "+05:30" both give 330 minutes.
            if (pos < text.size() && text[pos] == ':') ++pos;
            if (!digits(text, pos, 2, om) || oh > 14 || om > 59) return std::nullopt;
            offsetMinutes = (oh * 60 + om) * (sign == '-' ? -1 : 1);
        } else {
            return std::nullopt;
        }
    }
    if (pos != text.size()) return std::nullopt;
    std::optional<CalendarDate> local = make(y, mo, d, h, mi, s);
    if (!local) return std::nullopt;
    // A zone ahead of UTC is subtracted: 2024-03-01T01:30+02:00 becomes 2024-02-29T23:30:00.
    const int64_t utc = local->secondsSinceEpoch() - int64_t(offsetMinutes) * 60;
    // The conversion clamps, so counting back gives a different number when the offset pushed the
    // time out of range, as in 0001-01-01T00:00+01:00.
    const CalendarDate out = fromSecondsSinceEpoch(utc);
    if (out.secondsSinceEpoch() != utc) return std::nullopt; // outside years 1..9999
    return out;
}

} // namespace engine
