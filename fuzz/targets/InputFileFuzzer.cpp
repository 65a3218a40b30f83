// Input files: any bytes parse or fail with a printable "file:line: why" message; what parses
// feeds in time order.
#include "engine/input/ScriptedInput.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <cstdint>
#include <string>

namespace {

// One event line of an input file, well-formed.
std::string eventLine(fuzz::Rng& rng) {
    using fuzz::decimal;
    using fuzz::pick;
    static const char* const keys[] = {"Escape", "Left", "Right", "Up", "Down", "W", "A", "S", "D", "P", "Space", "Enter"};
    static const char* const buttons[] = {"South", "East", "West", "North", "Start", "DpadUp", "DpadLeft", "StickDown"};
    static const char* const sticks[] = {"LeftX", "LeftY", "RightX", "RightY"};
    static const char* const triggers[] = {"TriggerLeft", "TriggerRight"};
    static const char* const touches[] = {"touch-began", "touch-moved", "touch-ended", "touch-canceled"};
    static const char* const pointer[] = {"down", "move", "up"};
    // Each line draws its own time from 0 to 30, so the lines of a made file are usually not in
    // time order.
    const std::string t = decimal(rng, 0, 30) + " ";
    // pick(rng, 9) gives 0 to 8, so default stands for 8 alone: a comment or an empty line, the
    // two kinds without a time.
    switch (pick(rng, 9)) {
    case 0: return t + fuzz::pickOf(rng, pointer) + " " + decimal(rng, 0, 720) + " " + decimal(rng, 0, 1280);
    case 1:
        // Half the swipes end in one more number, 0.1 to 0.9; the others leave it out, so both
        // forms of the line get tried.
        return t + "swipe " + decimal(rng, 0, 720) + " " + decimal(rng, 0, 1280) + " " + decimal(rng, 0, 720) + " " +
               decimal(rng, 0, 1280) + (pick(rng, 2) ? " 0." + std::to_string(1 + pick(rng, 9)) : "");
    case 2: return t + (pick(rng, 2) ? "key-down " : "key-up ") + fuzz::pickOf(rng, keys);
    case 3:
        return t + fuzz::pickOf(rng, touches) + " " + std::to_string(pick(rng, 4)) + " " + decimal(rng, 0, 720) + " " +
               decimal(rng, 0, 1280);
    case 4: return t + (pick(rng, 2) ? "pad-down " : "pad-up ") + fuzz::pickOf(rng, buttons);
    // The number after "0." is not padded: 5 gives 0.5, not 0.05, and 50 gives 0.50. Sticks take
    // either sign and stay below 1 in size.
    case 5: return t + "pad-axis " + fuzz::pickOf(rng, sticks) + " " + (pick(rng, 2) ? "-" : "") + "0." + std::to_string(pick(rng, 100));
    // Triggers get no minus sign, and about one in four is fully pressed at exactly 1, a value the
    // "0." form can't reach.
    case 6: return t + "pad-axis " + fuzz::pickOf(rng, triggers) + " " + (pick(rng, 4) ? "0." + std::to_string(pick(rng, 100)) : "1");
    case 7: return t + (pick(rng, 2) ? "pad-added" : "pad-removed");
    default: return pick(rng, 2) ? "# a comment" : "";
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        std::vector<std::string> lines = fuzz::split(text, '\n');
        // Splitting at '\n' leaves the '\r' of a "\r\n" ending on its line. Left there, it would
        // pile up as "\r\r\n" when the lines are joined with "\r\n" again.
        for (std::string& l : lines)
            if (!l.empty() && l.back() == '\r') l.pop_back();
        fuzz::editParts(lines, rng, eventLine);
        // Plain "\n" is listed three times to come up three times in five. A file joined with "\r"
        // alone comes back from split as one single part at the next mutation.
        static const char* const ends[] = {"\n", "\n", "\n", "\r\n", "\r"};
        // One output in twenty starts with a UTF-8 byte order mark. It isn't taken off again, so
        // later edits treat it as part of its line and may move it away from the start.
        return std::string(fuzz::pick(rng, 20) == 0 ? "\xEF\xBB\xBF" : "") + fuzz::join(lines, fuzz::pickOf(rng, ends));
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::ScriptedInput script;
    std::string error;
    const bool parsed = script.parse(text, "input.txt", error);
    fuzz::reached(parsed);
    if (!parsed) {
        fuzz::require(error.rfind("input.txt:", 0) == 0, "an error names the file and line");
        fuzz::require(fuzz::printable(error), "an error message holds no control characters");
        fuzz::require(error.size() < 300, "an error message stays short");
        return 0;
    }
    engine::Input in;
    // Time goes 0, 0.01, 0.03, 0.07 and so on: fine steps first, then doubling, so at most 27
    // frames reach 1e6 however late the events are.
    for (double t = 0.0; !script.finished() && t < 1e6; t = t * 2 + 0.01) {
        in.beginFrame();
        script.feed(t, in);
    }
    // One last frame close to the largest double takes the events the loop did not reach, such as
    // one timed at 2e6.
    in.beginFrame();
    script.feed(1e308, in);
    fuzz::require(script.finished(), "every event is fed by the end of time");
    return 0;
}
