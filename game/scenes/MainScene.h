#pragma once
// The "main" scene: the run. The hero, the follow camera, the street generator, the bending
// shader driver, the sound manager and the light of the street, with every value the run
// leaves to the scene set in one place.
#include "game/Game.h"

#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

// A seed for a player's street: different on every call.
uint64_t freshRunSeed();
// Builds the objects of the "main" scene (with freshSeedEachRun, first reseeds the engine's
// random source with freshRunSeed).
void buildMainScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
