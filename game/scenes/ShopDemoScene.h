#pragma once
// "shop-demo": the "menu" scene with the shop window open from the first frame, for looking at
// the shop (screenshots, input files) before reaching it through the menu.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the menu scene and opens its shop window.
void buildShopDemoScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
