// The menu's frame logic: the main screen reads the balance, the ad-free flag and the four
// upgrade levels from the protected store every frame.
#include "engine/core/Engine.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/art/MenuArt.h"
#include "game/services/SavedKeys.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The whole "menu" scene's logic for one frame (menu, sound manager, UI pointer), with every
// key the menu reads present.
void BM_MenuFrame(benchmark::State& state) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    engine::LocalClock::setFixed(engine::CalendarDate::make(2026, 12, 24, 12, 0));
    game::keys::setInt(game::keys::Coins, 123456);
    game::keys::setInt(game::keys::m_LvL, 2);
    game::keys::setInt(game::keys::b_LvL, 3);
    game::keys::setInt(game::keys::k_LvL, 4);
    game::keys::setInt(game::keys::d_LvL, 5);
    game::keys::setInt(game::keys::bunner, 1);
    engine::Engine eng;
    game::registerGame(eng, game::GameSettings{});
    eng.loadSceneNow("menu");
    for (int i = 0; i < 30; ++i) eng.runFrame(1.0 / 60.0);
    for (auto _ : state) {
        eng.input().beginFrame();
        eng.runFrame(1.0 / 60.0);
    }
    engine::LocalClock::setFixed(std::nullopt);
    engine::PreferenceStore::instance().deleteAll();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// Building the menu scene (street, stand, hero, panels, the day's gift check).
void BM_MenuSceneLoad(benchmark::State& state) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    engine::Engine eng;
    game::registerGame(eng, game::GameSettings{});
    for (auto _ : state) {
        eng.loadSceneNow("menu");
        eng.runFrame(1.0 / 60.0);
    }
    engine::PreferenceStore::instance().deleteAll();
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Drawing the menu's panel pictures from nothing (the scene draws each size once per program).
void BM_MenuPanelPictures(benchmark::State& state) {
    int size = 0;
    for (auto _ : state) {
        // A new size each time, so the cache never answers.
        ++size;
        benchmark::DoNotOptimize(game::menuPicture(game::MenuSkin::Wood, 668 + size % 1000, 1000)->painted());
        benchmark::DoNotOptimize(game::menuPicture(game::MenuSkin::Sand, 612 + size % 1000, 96)->painted());
    }
}
BENCHMARK(BM_MenuPanelPictures)->Unit(benchmark::kMillisecond);

} // namespace
