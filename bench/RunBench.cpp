// The run's own logic and physics per frame, and an hour of autopilot play headless.
#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/run/RunTally.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Resident memory of this process in kilobytes.
long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::getline(in, key);
    }
    return 0;
}

std::unique_ptr<engine::Engine> startRun(bool autopilot) {
    engine::Log::setStderr(false);
    auto eng = std::make_unique<engine::Engine>();
    eng->random().setSeed(1);
    game::GameSettings settings;
    settings.autopilot = autopilot;
    // Without the bot nobody closes the game over's interstitial, which would hold the world:
    // the demo network then has no advertisements to show.
    if (!autopilot) eng->system<engine::Ads>().install(std::make_unique<engine::DemoAdNetwork>(*eng, engine::DemoAdMode::NoFill));
    game::registerGame(*eng, settings);
    eng->loadSceneNow("main");
    return eng;
}

void frame(engine::Engine& eng) {
    eng.input().beginFrame();
    eng.runFrame(1.0 / 60.0);
}

// One frame of the run (hero, camera, street, shader driver, physics) with the bot playing.
void BM_RunFrame(benchmark::State& state) {
    auto eng = startRun(state.range(0) != 0);
    for (int i = 0; i < 120; ++i) frame(*eng);
    for (auto _ : state) frame(*eng);
    state.SetLabel(state.range(0) ? "with autopilot" : "no autopilot (the run ends on the game-over panel)");
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One hour of game time played by the bot: live objects and memory must not grow.
void BM_RunHourWithAutopilot(benchmark::State& state) {
    for (auto _ : state) {
        auto eng = startRun(true);
        const int deathsBefore = game::RunTally::deaths;
        for (int i = 0; i < 60 * 60; ++i) frame(*eng);
        const size_t objectsAfterMinute = eng->objectCount();
        const long rssAfterMinute = residentKb();
        size_t maxObjects = 0;
        for (int i = 0; i < 60 * 60 * 59; ++i) {
            frame(*eng);
            if (eng->objectCount() > maxObjects) maxObjects = eng->objectCount();
        }
        state.counters["objects_after_1min"] = static_cast<double>(objectsAfterMinute);
        state.counters["objects_max"] = static_cast<double>(maxObjects);
        state.counters["objects_end"] = static_cast<double>(eng->objectCount());
        state.counters["rss_kb_after_1min"] = static_cast<double>(rssAfterMinute);
        state.counters["rss_kb_end"] = static_cast<double>(residentKb());
        state.counters["deaths"] = game::RunTally::deaths - deathsBefore;
    }
}
BENCHMARK(BM_RunHourWithAutopilot)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
