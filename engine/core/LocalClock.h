#pragma once
// The device's local date and time, which tests and demos can fix to a given moment (so that
// consecutive days can be played in seconds).
#include "engine/core/CalendarDate.h"

#include <optional>
#include <string_view>

namespace engine {

class LocalClock {
public:
    // The local date and time now: the fixed moment when one is set, else the system clock.
    static CalendarDate now();
    // Fixes the moment now() returns; nothing goes back to the system clock.
    static void setFixed(std::optional<CalendarDate> moment);
    // The fixed moment, if any.
    static std::optional<CalendarDate> fixed();
    // Reads a fixed moment as given to --today or BAZAAR_RUNNER_TODAY: "YYYY-MM-DD" (midnight)
    // or "YYYY-MM-DDTHH:MM[:SS]", local time; nothing for anything else.
    static std::optional<CalendarDate> parseFixed(std::string_view text);
    // A UTC date and time in the device's time zone.
    static CalendarDate utcToLocal(const CalendarDate& utc);
};

} // namespace engine
