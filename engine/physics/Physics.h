#pragma once
// Queries against the physics world of the current engine.
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Engine;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr; // the collider's object; its tag tells what was hit
    Vec3 point{0.0};              // world position of the hit
    Vec3 normal{0.0};
    double distance = 0.0;
};

class Physics {
public:
    // Casts a ray from origin along direction (normalised inside) up to maxDistance.
    // Reports the nearest solid collider hit; triggers are ignored, and so is a collider the
    // ray starts inside. Returns false when nothing is hit.
    static bool raycast(Engine& engine, const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit = nullptr);
    // Same, on the current engine.
    static bool raycast(const Vec3& origin, const Vec3& direction, double maxDistance, RaycastHit* hit = nullptr);
};

} // namespace engine
