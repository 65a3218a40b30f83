#pragma once
// Gives every copy of the obstacle stretches its coin and power-up chooser: each wrapped
// template builds the stretch as before and adds an ObRandom whose coin arrangements, power-up
// slots and air coins are the stretch's "CoinLines/<i>", "PowerUps/<i>" and "AirCoins".
#include "engine/core/Engine.h"

#include <vector>

namespace game {

// The stretch templates, each wrapped as above (a stretch without those children gets an
// ObRandom with nothing to choose from).
std::vector<engine::Template> withStretchPickups(const std::vector<engine::Template>& stretches);

} // namespace game
