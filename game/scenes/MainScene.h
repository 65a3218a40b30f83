#pragma once
// The "main" scene: the run. The hero, the follow camera, the street generator, the bending
// shader driver, the sound manager and the light of the street, with every value the run
// leaves to the scene set in one place.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the objects of the "main" scene.
void buildMainScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
