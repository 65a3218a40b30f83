#pragma once
// The game's entry: registers its scenes and services with the engine.
#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace game {

struct GameSettings {
    bool autopilot = false; // a bot plays the run

    // ---- Measuring with the bot ----
    // The bot never lets the hero die on purpose.
    bool autopilotMeasure = false;
    // The bot swipes like a person (late or wrong now and then), drawn from humanSeed.
    bool autopilotHuman = false;
    uint64_t humanSeed = 1;

    // ---- A player's street ----
    // Every run (the first and each restart) lays a street from a fresh random seed. Off for
    // tools, tests and replays, whose runs follow the engine's seed to the bit.
    bool freshSeedEachRun = false;

    // ---- A newcomer's guidance ----
    // The guided start of a fresh install's first run and the daily gift's card. Off for
    // headless runs, replays and the bot unless asked for, so they play as they always have.
    bool guidance = false;

    // ---- A developer's look ----
    // Lay only this obstacle stretch after the run's opening floor (-1: every stretch).
    int onlyStretch = -1;

    // ---- Menu: the daily gift's date ----
    // Ask the online time service for the date instead of the device clock.
    bool useOnlineTime = false;
    // Base address of the online time service ("http://host:port"); the request goes to
    // its "/utc/now". Empty: the daily gift's own default.
    std::string onlineTimeBase;
};

// Registers the scenes ("menu", "main", the "test-street" of the renderer, "flight-demo" and
// "pickup-demo") and the game's summary fields.
void registerGame(engine::Engine& engine, const GameSettings& settings);
// The scene that opens first: the menu.
std::string firstScene();

} // namespace game
