// The command line: NUL-separated words as argv. A parse gives values within every flag's
// range, or a printable message.
#include "app/Options.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One flag with a value in its range (now and then out of it).
std::string flagWords(fuzz::Rng& rng) {
    using fuzz::decimal;
    using fuzz::pick;
    static const char* const bare[] = {"--headless", "--autopilot", "--realtime", "--fullscreen", "--windowed", "--vsync"};
    static const char* const scenes[] = {"menu", "main"};
    static const char* const ads[] = {"fill", "none", "slow"};
    // Built by count, because a string made from the literal "\0" would end at the NUL and be
    // empty.
    const std::string nul(1, '\0');
    switch (pick(rng, 12)) {
    case 0: case 1: return fuzz::pickOf(rng, bare);
    case 2: return "--seconds" + nul + decimal(rng, 0, 100);
    case 3: return "--seed" + nul + std::to_string(rng());
    case 4: return "--scene" + nul + fuzz::pickOf(rng, scenes);
    case 5: return "--fps" + nul + std::to_string(1 + pick(rng, 240));
    case 6: return "--size" + nul + std::to_string(100 + pick(rng, 3000)) + "x" + std::to_string(100 + pick(rng, 3000));
    case 7: return "--summary" + nul + "/tmp/s" + std::to_string(pick(rng, 9)) + ".json";
    // The month is a 0 or 1 followed by a drawn digit, so it can also come out as 00, a date the
    // parser has to deal with.
    case 8: return "--today" + nul + std::to_string(2000 + pick(rng, 100)) + "-" + (pick(rng, 2) ? "0" : "1") +
                   std::to_string(pick(rng, 3)) + "-" + std::to_string(10 + pick(rng, 19));
    case 9: return "--ads" + nul + fuzz::pickOf(rng, ads);
    case 10: return "--input" + nul + "/tmp/i" + std::to_string(pick(rng, 9)) + ".txt";
    default: return "--data-dir" + nul + "/tmp/d" + std::to_string(pick(rng, 9));
    }
}

} // namespace

// libFuzzer calls this hook in place of its own byte mutations and takes the return value as the
// new input size, which must stay within maxSize.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        // Flags with their values are edited as units.
        std::vector<std::string> words = fuzz::split(text, '\0');
        std::vector<std::string> units;
        for (size_t i = 0; i < words.size(); ++i) {
            // A word followed by one that does not start with "--" is taken as a flag with its
            // value. The words --seed, 7, --vsync become two units, "--seed 7" (joined by a NUL)
            // and "--vsync", so an edit does not part a flag from its value.
            if (i + 1 < words.size() && words[i + 1].rfind("--", 0) != 0) {
                units.push_back(words[i] + std::string(1, '\0') + words[i + 1]);
                // The value is already in the unit, so the loop must not visit it again.
                ++i;
            } else {
                units.push_back(words[i]);
            }
        }
        fuzz::editParts(units, rng, flagWords);
        return fuzz::join(units, std::string(1, '\0'));
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fills argv[0], the program name's place, so the input's words start at index 1.
    std::vector<std::string> words = {"bazaar-runner"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            // Two NULs in a row give an empty word, so empty arguments reach the parser too.
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // The last word needs no closing NUL; input with or without one gives the same words.
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must not change from here until the
    // parse is done.
    for (std::string& w : words) argv.push_back(w.data());
    // argv ends with a null pointer, as it does for main; the count passed below leaves it out.
    argv.push_back(nullptr);
    std::string error;
    auto o = app::parseOptions(static_cast<int>(words.size()), argv.data(), error);
    fuzz::reached(o.has_value());
    if (!o) {
        fuzz::require(!error.empty(), "a refusal says why");
        fuzz::require(fuzz::printable(error), "a refusal holds no control characters");
        // A message that repeated an overlong argument in full would break this limit.
        fuzz::require(error.size() < 400, "a refusal stays short");
        return 0;
    }
    fuzz::require(std::isfinite(o->seconds) && o->seconds >= 0 && o->seconds <= 1e7, "seconds in range");
    fuzz::require(std::isfinite(o->screenshotAt) && o->screenshotAt >= 0 && o->screenshotAt <= 1e7, "at in range");
    fuzz::require(o->fps >= 1 && o->fps <= 1000, "fps in range");
    fuzz::require(o->benchFrames >= 0 && o->benchFrames <= 10000000, "bench frames in range");
    fuzz::require(std::isfinite(o->benchAfter) && o->benchAfter >= 0 && o->benchAfter <= 1e7, "bench after in range");
    fuzz::require(o->width >= 64 && o->width <= 16384 && o->height >= 64 && o->height <= 16384, "size in range");
    // The frame count a headless run derives must fit its type.
    const double frames = o->seconds * o->fps;
    // With the limits checked above the product is at most 1e7 * 1000 = 1e10. The bound here lies
    // just under the largest signed 64-bit value, about 9.22e18.
    fuzz::require(frames < 9.2e18, "frames fit 64 bits");
    return 0;
}
