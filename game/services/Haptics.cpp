/*
 * Routes both vibration events through one helper, which asks for the reduced-motion setting on
 * each call, so a change applies from the next pulse.
 */
#include "game/services/Haptics.h"

#include "engine/core/DeviceFeatures.h"
#include "game/services/PlayerSettings.h"

namespace game {
namespace {

void pulse(engine::Engine& engine, int ms) {
    if (PlayerSettings::reducedMotion()) return;
    engine.system<engine::DeviceFeatures>().pulse(ms);
}

} // namespace

void Haptics::death(engine::Engine& engine) { pulse(engine, deathMs); }
void Haptics::powerUp(engine::Engine& engine) { pulse(engine, powerUpMs); }

} // namespace game
