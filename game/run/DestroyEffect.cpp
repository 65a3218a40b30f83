/*
 * Schedules the removal of its own object, time seconds after the start.
 */
#include "game/run/DestroyEffect.h"

#include "engine/core/Engine.h"

namespace game {

void DestroyEffect::onStart() { engine().destroy(&gameObject(), time); }

} // namespace game
