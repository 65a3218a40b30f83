#pragma once
// Shared bits of the fuzz targets: a check that stops the run with a message when a property
// of the code under test does not hold, and a quiet log.
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

// Stops the fuzzer (a finding) when a property does not hold.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// True when no byte is a control character (the messages shown for bad outside text).
inline bool printable(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The log stays quiet: the fuzzer prints findings only.
inline void quietLog() { engine::Log::setStderr(false); }

// Counts the inputs that the parser took and that reached the code behind it. With
// BR_FUZZ_STATS set in the environment, the share is printed when the run ends (the README's
// fuzzing section quotes it).
inline void reached(bool accepted) {
    struct Counts {
        unsigned long long all = 0, taken = 0;
        ~Counts() {
            if (std::getenv("BR_FUZZ_STATS") && all > 0)
                std::fprintf(stderr, "fuzz stats: %llu of %llu inputs parsed and reached the code behind (%.1f%%)\n",
                             taken, all, 100.0 * static_cast<double>(taken) / static_cast<double>(all));
        }
    };
    static Counts counts;
    ++counts.all;
    if (accepted) ++counts.taken;
}

} // namespace fuzz
