#pragma once
// The interface's sounds: taps, purchases, refusals, the gift, mission rewards, the game over,
// the revive offer's ticking and the countdown. A group of its own beside the run's effects:
// it follows the player's sound setting ("Mute" 0 silences it) and the effects volume, but not
// the hero's death, so panels and menus answer while the run's effects are silent; and it plays
// while the run is paused (the listener off), so the pause panel's buttons are heard.
#include <string>

namespace engine {
class Engine;
}

namespace game {

class UiSounds {
public:
    // Volume of every interface sound at full effects volume.
    static constexpr double volume = 0.75;
    // Plays the named interface sound once at the main camera (or the origin without one).
    // Nothing plays while the sound setting is off; an unknown name plays nothing.
    static void play(engine::Engine& engine, const std::string& name);
    // The same in the engine that runs now.
    static void play(const std::string& name);
    // Every button press of the game sounds a tap (installed by the game at registration).
    static void installButtonTaps();
};

} // namespace game
