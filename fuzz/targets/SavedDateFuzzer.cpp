// Dates from outside: the daily gift's saved long date, the online time service's answer and
// the fixed date of the command line. Whatever parses is a real calendar date that writes
// back to a text reading the same date.
#include "engine/core/CalendarDate.h"
#include "engine/core/LocalClock.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <cstdint>
#include <string_view>

namespace {

// Passes all six fields through make again and fails on an empty result, so no parser can accept a
// date or time that make itself refuses.
void requireReal(const engine::CalendarDate& d, const char* what) {
    fuzz::require(engine::CalendarDate::make(d.year, d.month, d.day, d.hour, d.minute, d.second).has_value(), what);
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    // The old input is ignored: each structured edit writes a fresh date, and only the byte-level
    // mutations build on what was there.
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string&, fuzz::Rng& rng) {
        using fuzz::pick;
        static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
        // Seven years in eight lie between 1990 and 2049; the eighth comes from the whole range 1
        // to 9999.
        const int year = pick(rng, 8) == 0 ? 1 + pick(rng, 9999) : 1990 + pick(rng, 60);
        // Days 29 to 31 come only from the one draw in eight that ignores the month's length,
        // which also makes impossible dates such as 30 February.
        const int month = 1 + pick(rng, 12), day = 1 + pick(rng, pick(rng, 8) == 0 ? 31 : 28);
        const int hour = pick(rng, 24), minute = pick(rng, 60), second = pick(rng, 60);
        char out[80];
        switch (pick(rng, 4)) {
        case 0:
            // The weekday is drawn apart from the date, so it's usually the wrong one. The year
            // isn't padded here: year 5 is written "5", but "0005" in the other forms.
            std::snprintf(out, sizeof out, "%s, %d %s %d", fuzz::pickOf(rng, days), day, months[month - 1], year);
            break;
        case 1: std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second); break;
        case 2: std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day); break;
        default: std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d", year, month, day, hour, minute); break;
        }
        return std::string(out);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using engine::CalendarDate;
    // The || stops at the first parser that accepts the text. The checks below therefore parse
    // again, each on its own, since one text may suit more than one parser.
    fuzz::reached(CalendarDate::parseLongDate(text) || CalendarDate::parseIsoUtc(text) || engine::LocalClock::parseFixed(text));
    if (auto d = CalendarDate::parseLongDate(text)) {
        requireReal(*d, "a long date is a real date");
        fuzz::require(d->hour == 0 && d->minute == 0 && d->second == 0, "a long date is at midnight");
        // Both sides compare as optionals, so a rewritten text that fails to parse counts as a
        // difference too.
        fuzz::require(CalendarDate::parseLongDate(d->longDate()) == d, "a long date reads back");
    }
    if (auto d = CalendarDate::parseIsoUtc(text)) {
        requireReal(*d, "an ISO date is a real date");
        fuzz::require(CalendarDate::parseIsoUtc(d->iso()) == d, "an ISO date reads back");
        // A day number carries no time of day, so only the day is compared; the seconds on the
        // next line must bring back the whole value.
        fuzz::require(CalendarDate::fromDayNumber(d->dayNumber()).sameDay(*d), "day numbers round-trip");
        fuzz::require(CalendarDate::fromSecondsSinceEpoch(d->secondsSinceEpoch()) == d, "seconds round-trip");
    }
    if (auto d = engine::LocalClock::parseFixed(text)) requireReal(*d, "a fixed date is a real date");
    return 0;
}
