#pragma once
// Whether two of the physics' convex volumes overlap, worked out exactly in double precision
// where the answer is plain: the collision library's general test (GJK and EPA) is far slower
// and is asked only when the volumes are within a hair of touching, so every answer is the
// one the library would give.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

// A volume as the collision library holds it: a core (a box, a segment or a point) swept by
// a ball. A box keeps its full half extents; its edges are rounded by `margin` inside them.
struct TouchShape {
    ColliderShape kind = ColliderShape::Box;
    Vec3 center{0.0};
    Quat rotation = identityQuat();
    // Box: half extents; sphere: (radius, 0, 0); capsule: (radius, half cylinder length, 0),
    // the cylinder along the local y axis.
    Vec3 dims{0.0};
    double margin = 0.0; // boxes only
};

enum class VolumesMeet { Apart, Overlap, Unsure };

// Apart when the volumes are more than `band` apart, Overlap when one reaches more than `band`
// into the other (two boxes: when their cores meet); Unsure in between (left to the library).
VolumesMeet quickTouch(const TouchShape& a, const TouchShape& b, double band);

// The band used by the physics: far wider than the library's single-precision error.
inline constexpr double kTouchBand = 2e-3;

} // namespace engine
