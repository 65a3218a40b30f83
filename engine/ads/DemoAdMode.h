#pragma once
// The behaviours the demo advertising network can be switched to, and their names on the
// command line (kept apart from the network so that the flag parser needs nothing else).
#include <optional>
#include <string>

namespace engine {

// How the demo network behaves.
enum class DemoAdMode {
    Fill,        // everything loads and plays
    NoFill,      // initialises, but every load fails with "no fill"
    InitFail,    // the initialisation fails
    LoadFail,    // initialises, but every load fails with a network error
    VideoFail,   // loads, but a shown advertisement fails half-way through
    ClosedEarly, // loads, but a shown advertisement is closed before its end (no reward)
};

// The mode for a name: "fill", "no-fill", "init-fail", "load-fail", "video-fail",
// "closed-early"; nothing for another text.
std::optional<DemoAdMode> demoAdModeFromName(const std::string& name);
// The names above, for help texts.
const char* demoAdModeNames();

} // namespace engine
