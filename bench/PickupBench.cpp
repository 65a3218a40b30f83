// The run with its coins on every stretch: a frame's logic and physics while the magnet pulls,
// making one obstacle stretch with all its coin lines, power-up slots and air coins, and an
// hour of the bot collecting.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/Game.h"
#include "game/run/Controller.h"
#include "game/run/AutopilotPanels.h"
#include "game/run/GameControll.h"
#include "game/run/Generation.h"
#include "game/run/RunTally.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<engine::Engine> coinRun() {
    engine::Log::setStderr(false);
    engine::PreferenceStore::instance().deleteAll();
    auto eng = std::make_unique<engine::Engine>();
    eng->random().setSeed(5);
    // The run's coins count from zero for each benchmark.
    game::GameControll::coin = 0;
    game::GameSettings settings;
    settings.autopilot = true;
    game::registerGame(*eng, settings);
    // The bot plays on by itself: it never lets the hero die on purpose, in this run or the
    // runs a death restarts.
    engine::Engine* raw = eng.get();
    eng->sceneLoaded.subscribe([raw](const std::string&) {
        for (auto* panels : raw->componentsOfType<game::AutopilotPanels>()) panels->surrenderSeconds = 0.0;
    });
    eng->loadSceneNow("main");
    return eng;
}

void frame(engine::Engine& eng) {
    eng.input().beginFrame();
    eng.runFrame(1.0 / 60.0);
}

// One frame of the run (logic and physics, no drawing) with the bot playing, coins on every
// stretch and the magnet kept on.
void BM_RunFrameMagnetPulling(benchmark::State& state) {
    auto eng = coinRun();
    for (int i = 0; i < 600; ++i) frame(*eng);
    int coinsBefore = game::GameControll::coin;
    for (auto _ : state) {
        game::Controller::iMagnet = true;
        game::Controller::cM = 0.0f;
        frame(*eng);
    }
    state.counters["coins_picked"] = game::GameControll::coin - coinsBefore;
    state.counters["objects"] = static_cast<double>(eng->objectCount());
}
BENCHMARK(BM_RunFrameMagnetPulling)->Unit(benchmark::kMillisecond);

// Making one obstacle stretch of the street with every coin line, slot and air coin (each kind
// of stretch in turn).
void BM_MakeStretchWithCoins(benchmark::State& state) {
    auto eng = coinRun();
    for (int i = 0; i < 10; ++i) frame(*eng);
    game::Generation* g = eng->componentsOfType<game::Generation>().at(0);
    size_t kind = 0;
    for (auto _ : state) {
        const engine::Template& t = g->obstraclePrefs.at(kind++ % g->obstraclePrefs.size());
        engine::GameObject* seg = eng->instantiate(t, engine::Vec3(0.0, 0.0, -90000.0), engine::identityQuat());
        benchmark::DoNotOptimize(seg);
        state.PauseTiming();
        eng->destroy(seg);
        frame(*eng);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeStretchWithCoins)->Unit(benchmark::kMicrosecond);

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

// One hour of game time played by the bot with coins on every stretch: live objects, running
// routines and memory must stay flat.
void BM_RunHourWithCoins(benchmark::State& state) {
    for (auto _ : state) {
        auto eng = coinRun();
        const int deathsBefore = game::RunTally::deaths;
        for (int i = 0; i < 60 * 60; ++i) frame(*eng);
        const size_t objectsAfterMinute = eng->objectCount();
        const long rssAfterMinute = residentKb();
        size_t maxObjects = 0, maxRoutines = 0;
        for (int i = 0; i < 60 * 60 * 59; ++i) {
            frame(*eng);
            maxObjects = std::max(maxObjects, eng->objectCount());
            maxRoutines = std::max(maxRoutines, eng->routineCount());
        }
        // Coins of the run under way at the end (a death starts a new one).
        state.counters["coins"] = game::GameControll::coin;
        state.counters["deaths"] = game::RunTally::deaths - deathsBefore;
        state.counters["objects_after_1min"] = static_cast<double>(objectsAfterMinute);
        state.counters["objects_max"] = static_cast<double>(maxObjects);
        state.counters["objects_end"] = static_cast<double>(eng->objectCount());
        state.counters["routines_max"] = static_cast<double>(maxRoutines);
        state.counters["rss_kb_after_1min"] = static_cast<double>(rssAfterMinute);
        state.counters["rss_kb_end"] = static_cast<double>(residentKb());
    }
}
BENCHMARK(BM_RunHourWithCoins)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
