// The daily gift's day rule over any (last gift, today, saved cycle position), then a player's
// clock that wanders back and forth from there: a gift is never paid for a day that is not
// later than the last gift's, never twice on one calendar day (between two corrections of a
// clock found far ahead), always for a day of the cycle, and a clock moved back a little
// changes nothing saved.
#include "engine/core/CalendarDate.h"
#include "game/services/GiftCalendar.h"
#include "targets/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>

namespace {

using engine::CalendarDate;
using game::GiftCalendar;

constexpr int32_t kCycle = 5;

// Reads bytes from the front of the input; zeros once it runs out.
struct Bytes {
    const uint8_t* data;
    size_t size;
    template <class T>
    T take() {
        T v{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }
};

// A day of the calendar (years 1 to 9999) from any number.
CalendarDate dayOf(uint32_t n) {
    const int64_t first = CalendarDate::earliest().dayNumber();
    const int64_t span = CalendarDate::earliest().daysUntil(*CalendarDate::make(9999, 12, 31)) + 1;
    return CalendarDate::fromDayNumber(first + int64_t(n % uint64_t(span)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const uint8_t flags = in.take<uint8_t>();
    std::optional<CalendarDate> last;
    if (flags & 1) last = dayOf(in.take<uint32_t>());
    // Today near the last gift (most of the interesting cases) or anywhere.
    CalendarDate today = last && (flags & 2) ? dayOf(uint32_t(last->dayNumber() - CalendarDate::earliest().dayNumber() + in.take<int8_t>()))
                                              : dayOf(in.take<uint32_t>());
    int32_t count = GiftCalendar::readDaysCount(in.take<int32_t>(), kCycle);
    fuzz::require(count >= 0 && count < kCycle, "a saved position reads inside the cycle");

    std::set<int64_t> paidDays;
    for (int step = 0; step < 64; ++step) {
        const GiftCalendar::Check c = GiftCalendar::dayRule(last, count, today);
        fuzz::require(c.daysCount >= 0 && c.daysCount < kCycle, "the position stays inside the cycle");
        if (c.due) {
            fuzz::require(!last || last->daysUntil(today) >= 1, "a gift only for a day later than the last one");
            fuzz::require(paidDays.insert(today.dayNumber()).second, "at most one gift per calendar day");
            // Paid: the gift is dated today and moves the cycle on.
            last = today.dateOnly();
            count = GiftCalendar::nextDaysCount(c.daysCount, kCycle);
            fuzz::require(!GiftCalendar::dayRule(last, count, today).due, "a second start the same day pays nothing");
        } else if (c.rule == GiftCalendar::Rule::ClockWasWrong) {
            fuzz::require(last && today.daysUntil(*last) > GiftCalendar::kMaxDaysAhead, "put right only when far ahead");
            fuzz::require(c.lastGift && c.lastGift->sameDay(today) && c.daysCount == 0, "put right to today, day 1 next");
            last = c.lastGift;
            count = c.daysCount;
            // Days after today may come round again once the clock is right.
            paidDays.clear();
        } else {
            fuzz::require(last.has_value(), "no earlier gift always pays");
            fuzz::require(c.lastGift == last && c.daysCount == count, "no gift changes nothing");
            fuzz::require(today.daysUntil(*last) >= 0 && today.daysUntil(*last) <= GiftCalendar::kMaxDaysAhead,
                          "no gift only today or for a clock a little behind");
        }
        if (in.size == 0) break;
        // The next start: the clock moves by a few days either way.
        const int8_t move = in.take<int8_t>();
        if (std::optional<CalendarDate> next = today.addDays(move % 8)) today = *next;
    }
    return 0;
}
