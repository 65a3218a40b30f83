/*
 * Moves the object by what the physics world allows and records the outcome; a refused call leaves
 * position, grounded_ and lastDisplacement_ untouched.
 */
#include "engine/physics/CharacterMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>

namespace engine {

void CharacterMover::move(const Vec3& displacement) {
    if (!isLive()) {
        Log::warnf("CharacterMover::move on \"{}\" ignored: the mover is not live", gameObject().name());
        return;
    }
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        Log::warnf("CharacterMover::move on \"{}\" ignored: the displacement is not a number", gameObject().name());
        return;
    }
    const Vec3 before = transform().position();
    const PhysicsWorld::MoveResult r = PhysicsWorld::of(engine()).moveCharacter(*this, displacement);
    transform().setPosition(r.position);
    grounded_ = r.grounded;
    // Holds the distance really covered: asked for 1.0 but stopped after 0.3, it is 0.3.
    lastDisplacement_ = r.position - before;
}

} // namespace engine
