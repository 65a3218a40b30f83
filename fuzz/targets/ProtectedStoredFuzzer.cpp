// Protected values as found in the file (Base64 of DES-CBC of UTF-16LE): any stored text reads
// as the caller's default or as a value that survives being written and read again.
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"
#include "targets/FuzzSupport.h"
#include "targets/StructuredMutator.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using game::ProtectedPrefs;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("BAZAAR_RUNNER_DEVICE_ID", "fuzz-device", 1);
    fuzz::quietLog();
    return 0;
}

namespace {

// A plain value of one of the kinds the game saves, or a text of other scripts.
std::string plainValue(fuzz::Rng& rng) {
    using fuzz::pick;
    static const char* const texts[] = {"Friday, 07 March 2025", "Thursday, 24 December 2026", "1234.568", "1E-05",
                                        "1.234568E+07", "-2147483648", "NaN", "Infinity", "\xc3\xa9t\xc3\xa9",
                                        "\xf0\x9f\x98\x80", "", "[{\"score\":1230,\"date\":\"2026-12-24\"}]"};
    switch (pick(rng, 3)) {
    case 0: return std::to_string(static_cast<int>(rng()) / (1 << pick(rng, 31)));
    case 1: return fuzz::decimal(rng, -100000, 100000);
    default: return fuzz::pickOf(rng, texts);
    }
}

} // namespace

// Edits the value a stored text holds and stores it again, so most inputs are stored forms
// the reader takes; now and then one character of the stored form changes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::mutate(data, size, maxSize, seed, [](const std::string& stored, fuzz::Rng& rng) {
        engine::PreferenceStore& store = engine::PreferenceStore::instance();
        store.deleteAll();
        ProtectedPrefs::SetString("k", "");
        const std::string name = store.keys().at(0);
        store.write(name, stored);
        std::string plain = ProtectedPrefs::GetString("k", "\x01");
        if (plain == "\x01") plain.clear();
        switch (fuzz::pick(rng, 4)) {
        case 0: plain = plainValue(rng); break;
        case 1: plain += plainValue(rng); break;
        case 2: plain = plain.substr(0, plain.empty() ? 0 : static_cast<size_t>(fuzz::pick(rng, static_cast<int>(plain.size())))); break;
        default: plain = plainValue(rng) + plain; break;
        }
        ProtectedPrefs::SetString("k", plain);
        std::string out = store.read(name);
        if (!out.empty() && fuzz::pick(rng, 10) == 0) {
            static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
            out[static_cast<size_t>(fuzz::pick(rng, static_cast<int>(out.size())))] = base64[fuzz::pick(rng, 65)];
        }
        store.deleteAll();
        return out;
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PreferenceStore& store = engine::PreferenceStore::instance();
    store.deleteAll();
    // The stored name of "k" is whatever the one entry is called.
    ProtectedPrefs::SetString("k", "");
    const std::string name = store.keys().at(0);
    const std::string stored(reinterpret_cast<const char*>(data), size);
    store.write(name, stored);
    if (store.read(name) != stored) return 0; // not UTF-8: the store refuses it
    const std::string a = ProtectedPrefs::GetString("k", "\x01"), b = ProtectedPrefs::GetString("k", "\x02");
    fuzz::require(store.read(name) == stored, "a read leaves the entry unchanged");
    const int32_t i1 = ProtectedPrefs::GetInt("k", 1), i2 = ProtectedPrefs::GetInt("k", 2);
    const float f1 = ProtectedPrefs::GetFloat("k", 1.0f), f2 = ProtectedPrefs::GetFloat("k", 2.0f);
    const bool text = a == b, integer = i1 == i2, real = f1 == f2 || (std::isnan(f1) && std::isnan(f2));
    fuzz::require(text || !integer, "a number is also a text");
    fuzz::require(!integer || real, "an integer is also a float");
    fuzz::reached(text);
    if (text) {
        // What was read is written again and reads the same.
        ProtectedPrefs::SetString("k", a);
        fuzz::require(ProtectedPrefs::GetString("k", "\x01") == a, "a text survives being written again");
    }
    if (integer) {
        ProtectedPrefs::SetInt("k", i1);
        fuzz::require(ProtectedPrefs::GetInt("k", 0) == i1 && ProtectedPrefs::GetInt("k", 1) == i1, "an integer survives");
    }
    return 0;
}
