#pragma once
// Collision volumes on objects: boxes, spheres and capsules, solid or trigger. They follow
// their object; hidden or removed objects leave the physics world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    // A trigger reports overlaps (enter/stay) and is ignored by rays and the character mover.
    bool isTrigger = false;
    // Offset of the volume's centre from the object's origin, in the object's local space.
    Vec3 center{0.0};
    // Marks a collider whose object moves (coins pulled by the magnet, the hero's volumes).
    // Colliders on an object with a CharacterMover, or below one, count as moving anyway.
    // Static colliders still follow their object when it is moved, but static pairs are
    // never tested against each other.
    bool moving = false;

    virtual ColliderShape shape() const = 0;
    // The collider's physics world id (internal).
    void* physicsHandle = nullptr;

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
    // Re-reads the shape's size, isTrigger and moving into the physics world (after changing
    // them on a live collider; a new collider's values are read at the next query or step).
    void refreshShape();
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0}; // full extents, before the object's scale
    ColliderShape shape() const override { return ColliderShape::Box; }
    const char* typeName() const override { return "BoxCollider"; }
};

class SphereCollider : public Collider {
public:
    double radius = 0.5;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    const char* typeName() const override { return "SphereCollider"; }
};

// A capsule standing along the object's y axis.
class CapsuleCollider : public Collider {
public:
    double radius = 0.5;
    double height = 2.0; // total, including both caps
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    const char* typeName() const override { return "CapsuleCollider"; }
};

} // namespace engine
