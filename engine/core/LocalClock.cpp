/*
 * Gives local calendar time from one process-wide fixed moment when set, otherwise from the system
 * clock. Failed conversions fall back to a date instead of raising an error. Parsing only returns
 * a moment; now() changes once it is passed to setFixed.
 */
#include "engine/core/LocalClock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::optional<CalendarDate>& fixedMoment() {
    static std::optional<CalendarDate> moment;
    return moment;
}

// tm counts years from 1900 and months from 0, so 124 and 0 become January 2024. A leap second of
// 60 is stored as 59.
CalendarDate fromTm(const std::tm& t) {
    return CalendarDate::make(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec > 59 ? 59 : t.tm_sec)
        .value_or(CalendarDate::earliest());
}

} // namespace

CalendarDate LocalClock::now() {
    if (fixedMoment()) return *fixedMoment();
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (!localtime_r(&t, &local)) return CalendarDate::earliest();
    return fromTm(local);
}

void LocalClock::setFixed(std::optional<CalendarDate> moment) { fixedMoment() = moment; }

std::optional<CalendarDate> LocalClock::fixed() { return fixedMoment(); }

std::optional<CalendarDate> LocalClock::parseFixed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A local moment carries no zone: refuse one rather than guess what it means.
    for (char c : text)
        if (c == 'Z' || c == 'z' || c == '+') return std::nullopt;
    const size_t t = text.find_first_of("Tt ");
    // The date's own hyphens precede the separator, so one after it marks an offset, as in
    // 2024-01-05T10:00-05:00.
    if (t != std::string_view::npos && text.find('-', t) != std::string_view::npos) return std::nullopt;
    return CalendarDate::parseIsoUtc(text);
}

CalendarDate LocalClock::utcToLocal(const CalendarDate& utc) {
    const std::time_t t = static_cast<std::time_t>(utc.secondsSinceEpoch());
    std::tm local{};
    if (!localtime_r(&t, &local)) return utc;
    return fromTm(local);
}

} // namespace engine
