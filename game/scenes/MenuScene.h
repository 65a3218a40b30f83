#pragma once
// The "menu" scene: the home from which runs start and to which they return. The main panel,
// upgrades, missions, daily gift, the stand hero and the shop window, with every value the
// menu leaves to the scene set in one place.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the objects of the "menu" scene.
void buildMenuScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
