#include "game/services/GiftCalendar.h"

namespace game {

GiftCalendar::Check GiftCalendar::dayRule(const std::optional<engine::CalendarDate>& lastGift, int32_t daysCount,
                                          const engine::CalendarDate& today) {
    Check c;
    c.lastGift = lastGift;
    c.daysCount = daysCount;
    if (!lastGift) {
        c.rule = Rule::FirstGift;
        c.due = true;
        c.daysCount = 0;
        return c;
    }
    // Whole days from the last gift to today, by day numbers: no clamping at the calendar's
    // ends can make two different days look alike.
    const int64_t days = lastGift->daysUntil(today);
    if (days == 1) {
        c.rule = Rule::NextDay;
        c.due = true;
    } else if (days == 0) {
        c.rule = Rule::PaidToday;
    } else if (days > 1) {
        c.rule = Rule::DayMissed;
        c.due = true;
        c.daysCount = 0;
    } else if (-days <= kMaxDaysAhead) {
        c.rule = Rule::ClockBehind;
    } else {
        c.rule = Rule::ClockWasWrong;
        c.lastGift = today.dateOnly();
        c.daysCount = 0;
    }
    return c;
}

int32_t GiftCalendar::readDaysCount(int32_t saved, int32_t cycleLength) { return saved >= 0 && saved < cycleLength ? saved : 0; }

int32_t GiftCalendar::nextDaysCount(int32_t daysCount, int32_t cycleLength) {
    const int32_t d = readDaysCount(daysCount, cycleLength);
    return d + 1 >= cycleLength ? 0 : d + 1;
}

} // namespace game
