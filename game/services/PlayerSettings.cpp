/*
 * Translates between saved integers and the settings the game reads, and passes the text size and
 * fullscreen on to the engine's systems. No value is kept here, so each getter asks the saved keys
 * again and sees the latest write.
 */
#include "game/services/PlayerSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/WindowMode.h"
#include "engine/ui/UiTextScale.h"
#include "game/services/SavedKeys.h"

#include <algorithm>

namespace game {

int PlayerSettings::musicPercent() { return std::clamp(keys::getInt(keys::MusicVolume), 0, 100); }
int PlayerSettings::effectsPercent() { return std::clamp(keys::getInt(keys::EffectsVolume), 0, 100); }
// Stepping past an end stores the end itself: 110 becomes 100 and -10 becomes 0.
void PlayerSettings::setMusicPercent(int percent) { keys::setInt(keys::MusicVolume, std::clamp(percent, 0, 100)); }
void PlayerSettings::setEffectsPercent(int percent) { keys::setInt(keys::EffectsVolume, std::clamp(percent, 0, 100)); }

bool PlayerSettings::reducedMotion() { return keys::getInt(keys::ReducedMotion) != 0; }
void PlayerSettings::setReducedMotion(bool on) { keys::setInt(keys::ReducedMotion, on ? 1 : 0); }

bool PlayerSettings::largeText() { return keys::getInt(keys::LargeText) != 0; }
void PlayerSettings::setLargeText(engine::Engine& engine, bool on) {
    keys::setInt(keys::LargeText, on ? 1 : 0);
    apply(engine);
}

bool PlayerSettings::fullscreenChosen() { return keys::has(keys::Fullscreen); }
bool PlayerSettings::fullscreen() { return keys::getInt(keys::Fullscreen) != 0; }
void PlayerSettings::setFullscreen(engine::Engine& engine, bool on) {
    keys::setInt(keys::Fullscreen, on ? 1 : 0);
    engine.system<engine::WindowMode>().request(on);
}

// Without a saved choice nothing is written, so fullscreenChosen() stays false even if the window
// ended up fullscreen.
void PlayerSettings::keepWindowState(engine::Engine& engine) {
    const bool now = engine.system<engine::WindowMode>().fullscreen();
    if (fullscreenChosen() && fullscreen() != now) keys::setInt(keys::Fullscreen, now ? 1 : 0);
}

void PlayerSettings::apply(engine::Engine& engine) {
    // The growth is set, not multiplied, so repeated calls do not add up and turning the setting
    // off restores 1.0.
    engine.system<engine::UiTextScale>().growth = largeText() ? largeTextGrowth : 1.0;
}

} // namespace game
