/*
 * Answers ray casts through an engine's physics world; the overload without an engine picks the
 * current one and calls the other, so both behave alike.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::raycast(Engine& engine, const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit) {
    return PhysicsWorld::of(engine).raycast(origin, direction, maxDistance, hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit) {
    return raycast(Engine::current(), origin, direction, maxDistance, hit);
}

} // namespace engine
