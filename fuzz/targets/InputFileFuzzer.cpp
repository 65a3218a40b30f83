// Input files: any bytes parse or fail with a printable "file:line: why" message; what parses
// feeds in time order.
#include "engine/input/ScriptedInput.h"
#include "targets/FuzzSupport.h"

#include <cstdint>
#include <string>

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
    for (double t = 0.0; !script.finished() && t < 1e6; t = t * 2 + 0.01) {
        in.beginFrame();
        script.feed(t, in);
    }
    in.beginFrame();
    script.feed(1e308, in);
    fuzz::require(script.finished(), "every event is fed by the end of time");
    return 0;
}
