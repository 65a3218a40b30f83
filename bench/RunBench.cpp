// The run's own logic and physics per frame, and an hour of autopilot play headless.
#include "engine/ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/run/Controller.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"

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

std::unique_ptr<engine::Engine> startRun(bool autopilot, bool clearStreet = false) {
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
    if (clearStreet) {
        // Every obstacle segment after the first ones is plain floor: nothing to die on.
        game::Generation* g = eng->componentsOfType<game::Generation>().at(0);
        g->obstraclePrefs = {g->floorPref};
    }
    return eng;
}

void frame(engine::Engine& eng) {
    eng.input().beginFrame();
    eng.runFrame(1.0 / 60.0);
}

// Counts deaths and the frames in which the hero's per-frame work runs in full (not dead,
// not paused), so that a figure says what share of live play it measured.
struct LiveFrames {
    long frames = 0;
    long live = 0;
    int deaths = 0;
    bool wasDead = false;
    void count() {
        ++frames;
        const bool dead = game::Controller::iDie;
        if (dead && !wasDead) ++deaths;
        wasDead = dead;
        if (!dead && !game::GameControll::pause) ++live;
    }
    void report(benchmark::State& state) const {
        state.counters["deaths"] = deaths;
        state.counters["live_share"] = frames ? static_cast<double>(live) / static_cast<double>(frames) : 0.0;
    }
};

// One frame of the run's logic and physics (hero, camera, street, shader driver, sound; no
// drawing). Argument 1: the bot plays the real street. Argument 0: no bot, on a street of plain
// floor, so the hero runs live in every frame with no input. The counters give the deaths and
// the share of live frames in the measured frames.
void BM_RunFrame(benchmark::State& state) {
    const bool bot = state.range(0) != 0;
    auto eng = startRun(bot, !bot);
    for (int i = 0; i < 120; ++i) frame(*eng);
    LiveFrames live;
    for (auto _ : state) {
        frame(*eng);
        live.count();
    }
    live.report(state);
    state.SetLabel(bot ? "the bot playing the street" : "no bot, obstacle-free street");
}
BENCHMARK(BM_RunFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One hour of game time played by the bot: live objects and memory must stay flat after the
// first minute. The run fails (and says why) when the objects grow by more than a quarter or
// the resident memory by more than 32 MB.
void BM_RunHourWithAutopilot(benchmark::State& state) {
    for (auto _ : state) {
        auto eng = startRun(true);
        LiveFrames live;
        for (int i = 0; i < 60 * 60; ++i) {
            frame(*eng);
            live.count();
        }
        const size_t objectsAfterMinute = eng->objectCount();
        const long rssAfterMinute = residentKb();
        size_t maxObjects = 0;
        for (int i = 0; i < 60 * 60 * 59; ++i) {
            frame(*eng);
            live.count();
            if (eng->objectCount() > maxObjects) maxObjects = eng->objectCount();
        }
        const long rssEnd = residentKb();
        state.counters["objects_after_1min"] = static_cast<double>(objectsAfterMinute);
        state.counters["objects_max"] = static_cast<double>(maxObjects);
        state.counters["objects_end"] = static_cast<double>(eng->objectCount());
        state.counters["rss_kb_after_1min"] = static_cast<double>(rssAfterMinute);
        state.counters["rss_kb_end"] = static_cast<double>(rssEnd);
        live.report(state);
        if (static_cast<double>(maxObjects) > 1.25 * static_cast<double>(objectsAfterMinute))
            state.SkipWithError("live objects grew by more than a quarter during the hour");
        else if (rssEnd - rssAfterMinute > 32 * 1024)
            state.SkipWithError("resident memory grew by more than 32 MB during the hour");
    }
}
BENCHMARK(BM_RunHourWithAutopilot)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
