#pragma once
// "hero-lineup": the four heroes side by side on a plain floor, each in its own outfit row
// with a different cap and knife and every other item, idling; for looking at the heroes and
// their pieces and for measuring the richest outfits.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the line-up.
void buildHeroLineupScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
