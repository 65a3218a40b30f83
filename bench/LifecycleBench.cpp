// The run's HUD and panels and the demo advertisement's overlay as the UI lays them out each
// frame (the draw list a renderer draws), on the real "main" scene; and a whole frame of the
// run with them up.
#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiDrawList.h"
#include "game/Game.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/scenes/RunHud.h"
#include "game/services/ZarvinAds.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum Screen { HudOnly, PausePanel, GameOverPanel, AdOverlay };

void frame(engine::Engine& eng) {
    eng.input().beginFrame();
    eng.runFrame(1.0 / 60.0);
}

// The run with one screen up: the HUD alone, the pause panel, the game-over panel or a demo
// rewarded video over the game-over panel.
std::unique_ptr<engine::Engine> runWith(Screen screen) {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    auto eng = std::make_unique<engine::Engine>();
    eng->random().setSeed(1);
    eng->input().setScreenSize(540, 960);
    eng->system<engine::Ads>().install(std::make_unique<engine::DemoAdNetwork>(*eng, engine::DemoAdMode::Fill));
    game::registerGame(*eng, game::GameSettings{});
    eng->loadSceneNow("main");
    // A street of plain floor: the hero runs on until the screen asks for a death.
    game::Generation* street = eng->componentsOfType<game::Generation>().at(0);
    street->obstraclePrefs = {street->floorPref};
    for (int i = 0; i < 120; ++i) frame(*eng);
    if (screen == PausePanel) engine::Ui::pressButton(*eng, game::runButton::pause);
    if (screen == GameOverPanel || screen == AdOverlay) {
        game::Controller::iDie = true;
        for (int i = 0; i < 40; ++i) frame(*eng);
        // Past the interstitial of the game over.
        engine::Ui::pressButton(*eng, engine::DemoAdNetwork::kCloseButtonName);
        for (int i = 0; i < 90; ++i) frame(*eng);
    }
    if (screen == AdOverlay) engine::Ui::pressButton(*eng, game::runButton::videoCoins);
    frame(*eng);
    return eng;
}

const char* nameOf(Screen s) {
    switch (s) {
    case HudOnly: return "HUD";
    case PausePanel: return "HUD + pause panel";
    case GameOverPanel: return "HUD + game-over panel";
    case AdOverlay: return "HUD + game over + demo video overlay";
    }
    return "";
}

// Laying out the canvases into a draw list at 540x960, with the score text changing.
void BM_RunUiDrawList(benchmark::State& state) {
    const Screen screen = static_cast<Screen>(state.range(0));
    auto eng = runWith(screen);
    engine::UiDrawList list;
    float d = 100.0f;
    for (auto _ : state) {
        game::Controller::Distance = (d += 0.37f);
        game::GameControll* gc = eng->componentsOfType<game::GameControll>().at(0);
        gc->distance->text = game::GameControll::hudDistanceText(game::Controller::Distance);
        list.build(*eng, 540, 960);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    state.SetLabel(nameOf(screen));
}
BENCHMARK(BM_RunUiDrawList)->DenseRange(HudOnly, AdOverlay)->Unit(benchmark::kMicrosecond);

// A whole frame of the run's logic with a screen up (under an advertisement the world is
// held: the frame is the network's and the overlay's own).
void BM_RunFrameWithScreen(benchmark::State& state) {
    const Screen screen = static_cast<Screen>(state.range(0));
    auto eng = runWith(screen);
    for (auto _ : state) frame(*eng);
    state.SetLabel(nameOf(screen));
}
BENCHMARK(BM_RunFrameWithScreen)->DenseRange(HudOnly, AdOverlay)->Unit(benchmark::kMicrosecond);

} // namespace
