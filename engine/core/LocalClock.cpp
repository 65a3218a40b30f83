/*
 * Supplies local calendar time from the system clock unless a moment is fixed, in which case now()
 * returns that same moment until setFixed changes it. The moment sits in one function-local static
 * shared by now, setFixed and fixed. parseFixed only turns text into a date, which takes effect
 * once handed to setFixed.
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

// std::tm counts years from 1900 and months from 0, so 124 and 2 become March 2024. A leap second,
// 60, is held at 59.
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
    // Exactly "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM": nothing around it, no seconds, no zone.
    const bool withTime = text.size() == 16;
    if (text.size() != 10 && !withTime) return std::nullopt;
    const std::string_view form = withTime ? "dddd-dd-ddTdd:dd" : "dddd-dd-dd";
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == 'd' ? !digit : text[i] != form[i]) return std::nullopt;
    }
    // Reads n characters from i as a number; the loop above has proved them digits. In
    // "2024-03-09", at(5, 2) gives 3.
    auto at = [&](size_t i, size_t n) {
        int v = 0;
        for (size_t k = i; k < i + n; ++k) v = v * 10 + (text[k] - '0');
        return v;
    };
    return CalendarDate::make(at(0, 4), at(5, 2), at(8, 2), withTime ? at(11, 2) : 0, withTime ? at(14, 2) : 0, 0);
}

CalendarDate LocalClock::utcToLocal(const CalendarDate& utc) {
    const std::time_t t = static_cast<std::time_t>(utc.secondsSinceEpoch());
    std::tm local{};
    if (!localtime_r(&t, &local)) return utc;
    return fromTm(local);
}

} // namespace engine
