// Protected values as found in the file (Base64 of DES-CBC of UTF-16LE): any stored text reads
// as the caller's default or as a value that survives being written and read again.
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"
#include "targets/FuzzSupport.h"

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
