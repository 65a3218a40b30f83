#pragma once
// Shared by the shop, outfit and turntable tests: a hero rig in a headless engine pumped at 60
// frames a second, and the rig's shown pieces as a set of short names that tables can spell.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/art/HeroOutfit.h"
#include "game/art/HeroRig.h"
#include "game/menu/Shops.h"
#include "game/run/GameControll.h"
#include "game/services/SavedKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace outfittest {

// The shown pieces of a rig: "hero0".."hero3", "cap0".."cap3", "capChar3", "knife0".."knife4",
// "jacket0", "jacket1", "bear", "belt0".."belt2", "ocular", "ak47", "clock", "mask".
inline std::set<std::string> shownPieces(const game::HeroOutfit& o) {
    std::set<std::string> s;
    auto list = [&](const std::vector<engine::GameObject*>& v, const char* name) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]->activeSelf()) s.insert(name + std::to_string(i));
    };
    auto one = [&](engine::GameObject* p, const char* name) {
        if (p->activeSelf()) s.insert(name);
    };
    list(o.characters, "hero");
    list(o.caps, "cap");
    one(o.capChar3, "capChar3");
    list(o.knifes, "knife");
    list(o.jacket, "jacket");
    one(o.bear, "bear");
    list(o.belt, "belt");
    one(o.ocular, "ocular");
    one(o.ak47, "ak47");
    one(o.clock, "clock");
    one(o.MaskAnonim, "mask");
    return s;
}

// Every piece of a rig shown or hidden at once.
inline void showAll(const game::HeroOutfit& o, bool shown) {
    for (auto* v : {&o.characters, &o.caps, &o.knifes, &o.jacket, &o.belt})
        for (engine::GameObject* p : *v) p->setActive(shown);
    for (engine::GameObject* p : {o.capChar3, o.bear, o.ocular, o.ak47, o.clock, o.MaskAnonim}) p->setActive(shown);
}

// An engine with an empty memory-only store and the shared flags at their program-start values.
class EngineTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    void SetUp() override {
        engine::Log::setStderr(false);
        engine::PreferenceStore::instance().close();
        engine::PreferenceStore::instance().deleteAll();
        game::Shops::store = false;
        game::GameControll::pause = false;
    }
    void TearDown() override {
        engine::PreferenceStore::instance().close();
        engine::PreferenceStore::instance().deleteAll();
        game::Shops::store = false;
        engine::Log::setStderr(true);
    }
    // One frame; `feed` adds this frame's input first.
    void frame(const std::function<void(engine::Input&)>& feed = {}) {
        eng.input().beginFrame();
        if (feed) feed(eng.input());
        eng.runFrame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // One frame with Escape held down.
    void escapeFrame() {
        frame([](engine::Input& in) { in.keyDown(engine::Key::Escape); });
    }
    static int getInt(const game::SavedKey& k) { return game::keys::getInt(k); }
    static void setInt(const game::SavedKey& k, int v) { game::keys::setInt(k, v); }

    engine::Engine eng;
};

} // namespace outfittest
