#pragma once
// The hero's collision-aware mover: a capsule swept against solid colliders with slide.
// Setting the object's position directly moves it without collision; the next move
// resolves any overlap it then starts in.
//
// The mover is itself a (solid, moving) collider of its object: trigger volumes that touch
// the capsule report it to the components of both objects, like any other collider. Ray casts
// do not see it. The capsule always stands upright, whatever the object's rotation.
#include "engine/physics/Collider.h"

namespace engine {

class CharacterMover : public Collider {
public:
    CharacterMover() { moving = true; }

    // Moves by a world displacement: sweeps the capsule and slides along what it hits
    // (a few iterations, with a small skin). Updates isGrounded().
    void move(const Vec3& displacement);
    // True when the last move ended on a surface below the capsule.
    bool isGrounded() const { return grounded_; }

    // Capsule: total height, radius and centre in the object's local space; may change at run time.
    double height() const { return height_; }
    void setHeight(double h) { height_ = h; }
    double radius() const { return radius_; }
    void setRadius(double r) { radius_ = r; }
    // (This centre replaces Collider::center, which the mover does not use.)
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c) { center_ = c; }
    // Gap kept between the capsule and what it touches.
    double skinWidth = 0.02;

    // The velocity of the last move (displacement / frame time is left to the caller).
    const Vec3& lastDisplacement() const { return lastDisplacement_; }

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    const char* typeName() const override { return "CharacterMover"; }

private:
    double height_ = 2.0;
    double radius_ = 0.5;
    Vec3 center_{0.0, 1.0, 0.0};
    bool grounded_ = false;
    Vec3 lastDisplacement_{0.0};
};

} // namespace engine
