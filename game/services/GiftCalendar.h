#pragma once
// The daily gift's day rule on calendar dates alone (no clock, no saves): whether a gift is due
// today given the last gift's date and the cycle position, and how a saved cycle position is
// read. A gift is paid at most once per calendar day and only for a day later than the last
// gift's; a clock moved back pays nothing, and a last-gift date far in the future (a clock that
// was wrong) is put right without paying.
#include "engine/core/CalendarDate.h"

#include <cstdint>
#include <optional>

namespace game {

struct GiftCalendar {
    // A last-gift date at most this many days after today is a clock moved back for a while:
    // nothing is paid and nothing saved changes. Further ahead, the date is put right to today.
    static constexpr int64_t kMaxDaysAhead = 2;

    // How the day rule read the dates.
    enum class Rule {
        FirstGift,      // no earlier gift: day 1 is due
        NextDay,        // the last gift was yesterday: the cycle goes on
        PaidToday,      // today's gift has been paid
        DayMissed,      // a day or more was missed: the cycle restarts at day 1
        ClockBehind,    // the last gift is up to kMaxDaysAhead days ahead: nothing happens
        ClockWasWrong,  // the last gift is further ahead: put right to today, no gift
    };
    struct Check {
        Rule rule = Rule::FirstGift;
        // A gift is due now.
        bool due = false;
        // The cycle position after the rule (0 when it restarts).
        int32_t daysCount = 0;
        // The last-gift date to keep (today when the rule put it right; else unchanged).
        std::optional<engine::CalendarDate> lastGift;
    };

    // The day rule for `today`, given the last gift's date (nothing: no gift yet) and the saved
    // cycle position (already read through readDaysCount).
    static Check dayRule(const std::optional<engine::CalendarDate>& lastGift, int32_t daysCount, const engine::CalendarDate& today);
    // A saved cycle position: one outside 0 .. cycleLength-1 reads as 0 (day 1).
    static int32_t readDaysCount(int32_t saved, int32_t cycleLength);
    // The position after a paid gift: the next day, or 0 after the last day of the cycle.
    static int32_t nextDaysCount(int32_t daysCount, int32_t cycleLength);
};

} // namespace game
