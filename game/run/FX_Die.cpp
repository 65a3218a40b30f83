/*
 * Turns the object each frame, scaled by deltaTime for an even rate.
 */
#include "game/run/FX_Die.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void FX_Die::onUpdate() { transform().rotateLocal(engine::Vec3(rotation) * time().deltaTime); }

} // namespace game
