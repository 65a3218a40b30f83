#pragma once
// "pickup-demo": the run with a magnet, double coins, boots, a treasure and a carpet laid
// across the street near the start, for a look at the pickups, their effects, the HUD gauges
// and a flight over air coins.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the "main" scene with the demo's pickups.
void buildPickupDemoScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
