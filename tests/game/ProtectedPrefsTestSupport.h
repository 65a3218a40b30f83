#pragma once
// Shared set-up of the saved-data tests: a known device id, an empty memory-only store, and
// the checked-in vectors made by tools/prefs-vectors with md5sum and openssl for fixed test
// constants (the format tests put those in place of the build's).
#include "engine/core/Log.h"
#include "engine/prefs/DeviceId.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/ProtectedPrefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace preftest {

// The vectors file, parsed once.
inline const nlohmann::json& vectors() {
    static nlohmann::json doc = [] {
        std::ifstream in(std::string(BR_SOURCE_DIR) + "/tests/vectors/prefs-vectors.json");
        return nlohmann::json::parse(in, nullptr, false);
    }();
    return doc;
}

// The constants the vectors were made with (fixed test values, not the build's).
inline game::ProtectedPrefs::Secrets vectorSecrets() {
    const nlohmann::json& v = vectors();
    if (v.is_discarded()) return {};
    return {v.value("secretKey", ""), v.value("desKey", ""), v.value("desIv", "")};
}

// True when the vectors were made with this build's settings.
inline bool vectorsMatchBuild() {
    const nlohmann::json& v = vectors();
    return !v.is_discarded() && v.value("secretKey", "") == BR_PREFS_SECRET_KEY &&
           v.value("desKey", "") == BR_PREFS_DES_KEY && v.value("desIv", "") == BR_PREFS_DES_IV;
}

// The stored name of key on device, from the vectors ("" when not listed).
inline std::string vectorName(const std::string& key, const std::string& device) {
    for (auto& n : vectors()["names"])
        if (n["key"] == key && n["device"] == device) return n["name"];
    return {};
}

// The stored form of a value text, from the vectors ("" when not listed).
inline std::string vectorValue(const std::string& text) {
    for (auto& v : vectors()["values"])
        if (v["text"] == text) return v["stored"];
    return {};
}

// Uses this device id from now on.
inline void useDevice(const std::string& id) {
    setenv(engine::DeviceId::envVariable, id.c_str(), 1);
    engine::DeviceId::reset();
}

// Device id "test-device-1", an empty memory-only store; restores both afterwards.
class ProtectedPrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* e = std::getenv(engine::DeviceId::envVariable)) savedDevice_ = e;
        useDevice(device);
        store.close();
    }
    void TearDown() override {
        store.close();
        if (savedDevice_.empty())
            unsetenv(engine::DeviceId::envVariable);
        else
            setenv(engine::DeviceId::envVariable, savedDevice_.c_str(), 1);
        engine::DeviceId::reset();
    }
    const std::string device = "test-device-1";
    engine::PreferenceStore& store = engine::PreferenceStore::instance();

private:
    std::string savedDevice_;
};

} // namespace preftest
