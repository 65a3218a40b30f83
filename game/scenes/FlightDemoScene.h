#pragma once
// "flight-demo": the run with the flying carpet switched on a second after the start, for
// screenshots and soak runs of the flight until carpets can be picked up on the street.
#include "game/Game.h"

namespace engine {
class Engine;
}

namespace game {

// Builds the "main" scene plus the object that starts the flight.
void buildFlightDemoScene(engine::Engine& engine, const GameSettings& settings);

} // namespace game
