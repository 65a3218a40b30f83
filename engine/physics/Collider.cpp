/*
 * Ties a collider's life to its physics world; a null physicsHandle means it isn't registered, so
 * leaving or refreshing does nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Collider::onEnabled() { PhysicsWorld::of(engine()).add(*this); }

void Collider::onDisabled() {
    if (!physicsHandle) return;
    if (PhysicsWorld* w = engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

// After onDisabled has removed the collider the handle is null, so nothing is removed twice.
void Collider::onDestroyed() {
    if (!physicsHandle) return;
    if (PhysicsWorld* w = engine().findSystem<PhysicsWorld>()) w->remove(*this);
}

void Collider::refreshShape() {
    if (!physicsHandle) return;
    if (PhysicsWorld* w = engine().findSystem<PhysicsWorld>()) w->refresh(*this);
}

} // namespace engine
