#pragma once
// Reading an obstacle stretch copy as geometry, in stretch-local coordinates: its solid
// "Blocks" boxes by the way past them, and the trigger spheres of its pickables.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

#include <string>
#include <vector>

namespace stretchtest {

const double kLanes[3] = {-2.5, 0.0, 2.5};
// The hero's capsule: radius, standing height.
constexpr double kHeroRadius = 0.5;
constexpr double kHeroHeight = 4.0;
// The hero's jump, the fast drop's gravity factor and the forward speed at top speed.
constexpr double kJumpVelocity = 43.0;
constexpr double kGravity = 130.0;
constexpr double kFastDrop = 5.0;
constexpr double kTopForward = 76.0;
// The hero's sideways approach to its lane (share closed per second).
constexpr double kLaneRate = 6.0;
// Frames between a finger's first move and the hero's reaction, as street at top speed.
constexpr double kSwipeLag = 3.0;

enum class Pass { Jump, Roll, Lane };

struct Box {
    std::string name;
    engine::Vec3 min;
    engine::Vec3 max;
    Pass pass;
    bool covers(double laneX, double reach = kHeroRadius) const { return min.x < laneX + reach && max.x > laneX - reach; }
};

struct Pickable {
    std::string tag;
    engine::Vec3 origin; // the object's origin
    engine::Vec3 centre; // its trigger sphere's centre
    double radius;
};

inline void collectBlocks(engine::GameObject* root, engine::GameObject* o, std::vector<Box>& out) {
    if (o->compareTag("Blocks"))
        for (const auto& c : o->components())
            if (auto* box = dynamic_cast<engine::BoxCollider*>(c.get())) {
                const engine::Vec3 mid = root->transform().inverseTransformPoint(o->transform().transformPoint(box->center));
                Box b{o->name(), mid - box->size * 0.5, mid + box->size * 0.5, Pass::Jump};
                if (b.min.y > 1.0) b.pass = Pass::Roll;
                else if (b.max.y >= 9.0) b.pass = Pass::Lane;
                out.push_back(b);
            }
    for (engine::Transform* child : o->transform().children()) collectBlocks(root, &child->gameObject(), out);
}

inline std::vector<Box> blocksOf(engine::GameObject* stretch) {
    std::vector<Box> out;
    collectBlocks(stretch, stretch, out);
    return out;
}

inline void collectPickables(engine::GameObject* root, engine::GameObject* o, std::vector<Pickable>& out) {
    for (const auto& c : o->components())
        if (auto* s = dynamic_cast<engine::SphereCollider*>(c.get()); s && s->isTrigger) {
            const engine::Vec3 origin = root->transform().inverseTransformPoint(o->transform().position());
            const engine::Vec3 centre = root->transform().inverseTransformPoint(o->transform().transformPoint(s->center));
            out.push_back({o->tag(), origin, centre, s->radius});
        }
    for (engine::Transform* child : o->transform().children()) collectPickables(root, &child->gameObject(), out);
}

// The pickables at or below `holder`, placed in `stretch`'s coordinates.
inline std::vector<Pickable> pickablesOf(engine::GameObject* stretch, engine::GameObject* holder) {
    std::vector<Pickable> out;
    if (holder) collectPickables(stretch, holder, out);
    return out;
}

// The lane (0..2) whose centre is x, or -1.
inline int laneOf(double x) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(x - kLanes[i]) < 1e-6) return i;
    return -1;
}

} // namespace stretchtest
