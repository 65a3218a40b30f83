// Protected values written by the game: texts (as UTF-8), integers and floats (from raw bits)
// read back as written, and every number text the reader accepts gives a value that formats
// and reads back the same.
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using game::ProtectedPrefs;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("BAZAAR_RUNNER_DEVICE_ID", "fuzz-device", 1);
    fuzz::quietLog();
    return 0;
}

namespace {

// A piece of the texts the game writes: numbers in every form the reader knows, dates, other
// scripts, the odd space.
std::string piece(fuzz::Rng& rng) {
    using fuzz::pick;
    static const char* const texts[] = {"E+07", "E-05", ".", "-", " ", "NaN", "Infinity", "Friday, 07 March 2025",
                                        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "1 250 000", "0x10", "e"};
    switch (pick(rng, 3)) {
    case 0: return std::to_string(static_cast<int>(rng()) / (1 << pick(rng, 31)));
    case 1: return fuzz::decimal(rng, -10000, 10000);
    default: return fuzz::pickOf(rng, texts);
    }
}

} // namespace

// Keeps the text valid UTF-8 nine times in ten: pieces are added, replaced or cut at a
// character's edge.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& text, fuzz::Rng& rng) {
        std::string t = text;
        try {
            (void)nlohmann::json(t).dump();
        } catch (const nlohmann::json::exception&) {
            t.clear();
        }
        std::vector<size_t> edges;
        for (size_t i = 0; i <= t.size(); ++i)
            if (i == t.size() || (static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) edges.push_back(i);
        const size_t at = edges[static_cast<size_t>(fuzz::pick(rng, static_cast<int>(edges.size())))];
        switch (fuzz::pick(rng, 4)) {
        case 0: return piece(rng);
        case 1: return t.substr(0, at) + piece(rng) + t.substr(at);
        case 2: return t.substr(0, at);
        default: return t.substr(at) + piece(rng);
        }
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PreferenceStore::instance().deleteAll();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Any text: a UTF-8 text reads back as written; in any other, each bad part becomes U+FFFD.
    ProtectedPrefs::SetString("t", text);
    const std::string back = ProtectedPrefs::GetString("t", "\x01");
    bool utf8 = true;
    try {
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::exception&) {
        utf8 = false;
    }
    fuzz::reached(utf8);
    if (utf8) fuzz::require(back == text, "a UTF-8 text reads back as written");
    else fuzz::require(back.find("\xEF\xBF\xBD") != std::string::npos, "bad UTF-8 reads back with U+FFFD");

    // The same text read as numbers: whatever parses survives a write and a read.
    const int32_t i = ProtectedPrefs::GetInt("t", 7);
    if (i != 7 || ProtectedPrefs::GetInt("t", 8) == 7) {
        ProtectedPrefs::SetInt("i", i);
        fuzz::require(ProtectedPrefs::GetInt("i", i ^ 1) == i, "a parsed integer survives");
    }
    const float f = ProtectedPrefs::GetFloat("t", 0.5f);
    if (!(f == 0.5f && ProtectedPrefs::GetFloat("t", 0.25f) == 0.25f)) {
        ProtectedPrefs::SetFloat("f", f);
        const float g = ProtectedPrefs::GetFloat("f", 0.125f);
        fuzz::require(std::isnan(f) ? std::isnan(g) : g == f || std::fabs(g - f) <= std::fabs(f) * 1e-6f + 1e-44f,
                      "a parsed float survives");
    }

    // Raw bits as an integer and as a float.
    if (size >= 4) {
        int32_t n;
        float x;
        std::memcpy(&n, data, 4);
        std::memcpy(&x, data, 4);
        ProtectedPrefs::SetInt("n", n);
        fuzz::require(ProtectedPrefs::GetInt("n", n ^ 1) == n, "every integer survives");
        ProtectedPrefs::SetFloat("x", x);
        const float y = ProtectedPrefs::GetFloat("x", 0.0f);
        if (std::isnan(x)) {
            fuzz::require(std::isnan(y), "NaN survives");
        } else if (std::isinf(x)) {
            fuzz::require(y == x, "infinities survive");
        } else {
            // Seven significant digits; a subnormal keeps its magnitude.
            fuzz::require(std::fabs(y - x) <= std::fabs(x) * 1e-6f + 1e-44f, "a float survives to 7 digits");
            // Formatting is stable: a value read back formats to the same text.
            ProtectedPrefs::SetFloat("y", y);
            fuzz::require(ProtectedPrefs::GetString("y") == ProtectedPrefs::GetString("x"), "float text is stable");
        }
    }
    return 0;
}
