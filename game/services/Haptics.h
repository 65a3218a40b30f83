#pragma once
// Short vibration pulses on the run's big moments, where the device has a motor: the hero's
// death and a power-up picked. Reduced motion (the street held still) holds them too.
namespace engine {
class Engine;
}

namespace game {

class Haptics {
public:
    // Pulse lengths in milliseconds: a firm knock for the death, a light tick for a power-up.
    static constexpr int deathMs = 70;
    static constexpr int powerUpMs = 25;

    static void death(engine::Engine& engine);
    static void powerUp(engine::Engine& engine);
};

} // namespace game
