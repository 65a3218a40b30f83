#pragma once
// The physics world of one engine: keeps every live collider (and character mover) in a
// Bullet collision world, answers ray casts and character sweeps, and reports trigger
// overlaps once per physics step.
//
// Bullet works in single precision, so the world is kept near its own origin: every Bullet
// position is relative to origin(), a double that jumps to the tracked object (the first
// character mover, or the object given to setTrackedObject) when that object is farther than
// rebaseDistance from it.
//
// Poses are read from the objects' transforms: moving colliders before every query and step,
// static ones once per physics step and once per frame (when their hierarchy version changed).
//
// Trigger rules: a pair is tested when at least one side is a trigger and at least one side
// moves (a collider marked moving, one on or below an object with a character mover, or the
// mover itself). On the first step of an overlap every live component of both objects gets
// onTriggerEnter(other collider), then, on that step and every later one while the overlap
// lasts, onTriggerStay(other collider). Volumes of one object tree (an object and the objects
// below it) never report each other. Objects being removed count as gone. A character mover
// also touches, at the next step, every trigger its moves passed through since the last one
// (a fast hero does not skip coins between steps).
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class CharacterMover;
class Collider;
struct PhysicsBody;
struct RaycastHit;
struct TouchShape;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of an engine, made on first use.
    static PhysicsWorld& of(Engine& engine);

    // Trigger detection of one physics step (after every physics-step callback).
    void physicsStep(double fixedDelta) override;

    // Adds a live collider (or character mover); called when it becomes live. Its size and
    // flags are read at the next query or step (use refreshShape to change them later).
    void add(Collider& collider);
    // Takes a collider out, ending its overlaps; does nothing when it is not in the world.
    void remove(Collider& collider);
    // Re-reads a collider's size, trigger and moving flags.
    void refresh(Collider& collider);

    // Nearest solid hit along a ray (see Physics::raycast).
    bool raycast(const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit);

    // Where a character move ends and whether it ended on a surface below the capsule.
    struct MoveResult {
        Vec3 position{0.0};
        bool grounded = false;
    };
    // Sweeps a mover by a displacement (see CharacterMover::move); does not move the object.
    MoveResult moveCharacter(CharacterMover& mover, const Vec3& displacement);

    // Whether the collision library finds two volumes overlapping, put to it alone (for
    // checking the exact shortcuts against it).
    static bool libraryTouch(const TouchShape& a, const TouchShape& b);

    // The object the world's origin follows; null goes back to the first character mover.
    void setTrackedObject(GameObject* object);
    // The object the origin follows now (null when there is none).
    GameObject* trackedObject() const;
    // Distance from the origin beyond which the world is rebased.
    void setRebaseDistance(double d) { rebaseDistance_ = d; }
    double rebaseDistance() const { return rebaseDistance_; }
    // The world position that Bullet's origin stands for.
    const Vec3& origin() const { return origin_; }
    // How often the world has been rebased.
    int rebaseCount() const { return rebaseCount_; }

    // Colliders in the world, and those of them that move.
    size_t colliderCount() const;
    size_t movingCount() const;
    // Overlapping pairs found by the last physics step.
    size_t overlapCount() const;

private:
    struct Impl;
    // Rebases if needed and brings poses up to date (static ones once per step and frame).
    void prepare(bool step);
    // Puts an added body into Bullet, reading its size and flags.
    void enter(PhysicsBody& b);
    void setMoving(PhysicsBody& b, bool moving);
    // Two overlapping bodies, the older first, with the serials they had when found.
    struct Overlap {
        uint64_t sa, sb;
        PhysicsBody* a;
        PhysicsBody* b;
        static Overlap of(PhysicsBody* x, PhysicsBody* y);
        // Both bodies still in the world and not being removed.
        bool live() const;
        bool operator==(const Overlap& o) const { return sa == o.sa && sb == o.sb; }
        bool operator<(const Overlap& o) const { return sa < o.sa || (sa == o.sa && sb < o.sb); }
    };
    // Sends one trigger call to every live component of one side's object.
    void deliver(const Overlap& pair, bool toFirst, bool enter);

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    Vec3 origin_{0.0};
    bool hasOrigin_ = false;
    double rebaseDistance_ = 500.0;
    int rebaseCount_ = 0;
    uint64_t trackedId_ = 0;
};

} // namespace engine
