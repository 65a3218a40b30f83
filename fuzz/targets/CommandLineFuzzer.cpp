// The command line: NUL-separated words as argv. A parse gives values within every flag's
// range, or a printable message.
#include "app/Options.h"
#include "targets/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"bazaar-runner"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string error;
    auto o = app::parseOptions(static_cast<int>(words.size()), argv.data(), error);
    fuzz::reached(o.has_value());
    if (!o) {
        fuzz::require(!error.empty(), "a refusal says why");
        fuzz::require(fuzz::printable(error), "a refusal holds no control characters");
        fuzz::require(error.size() < 400, "a refusal stays short");
        return 0;
    }
    fuzz::require(std::isfinite(o->seconds) && o->seconds >= 0 && o->seconds <= 1e7, "seconds in range");
    fuzz::require(std::isfinite(o->screenshotAt) && o->screenshotAt >= 0 && o->screenshotAt <= 1e7, "at in range");
    fuzz::require(o->fps >= 1 && o->fps <= 1000, "fps in range");
    fuzz::require(o->benchFrames >= 0 && o->benchFrames <= 10000000, "bench frames in range");
    fuzz::require(o->width >= 64 && o->width <= 16384 && o->height >= 64 && o->height <= 16384, "size in range");
    // The frame count a headless run derives must fit its type.
    const double frames = o->seconds * o->fps;
    fuzz::require(frames < 9.2e18, "frames fit 64 bits");
    return 0;
}
