#pragma once
// The game's entry: registers its scenes and services with the engine.
#include <string>

namespace engine {
class Engine;
}

namespace game {

struct GameSettings {
    bool autopilot = false; // a bot plays the run
};

// Registers the scenes ("main", the "test-street" of the renderer, "flight-demo" and
// "pickup-demo") and the game's summary fields.
void registerGame(engine::Engine& engine, const GameSettings& settings);
// The scene that opens first.
std::string firstScene();

} // namespace game
