#pragma once
// The obstacles of the obstacle segments, each with its shared mesh and its solid "Blocks"
// volume. An obstacle's local origin is the middle of its front edge on the ground: x across,
// y up, z from its front face (0) back to its depth.
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace game {

// How the hero gets past an obstacle.
enum class ObstacleKind {
    Jump, // low (up to 2.0-2.4): jump over it
    Roll, // hung across the street from 1.2 to 4.25: roll under it (or jump it)
    Lane  // tall (from the ground to 9 and more): change lane
};

// A kind of obstacle: what it looks like and the volume the hero must not run into.
struct ObstacleProp {
    std::string name;
    ObstacleKind kind;
    engine::MeshPtr mesh;
    engine::Vec3 colliderSize;   // full extents
    engine::Vec3 colliderCenter; // in the obstacle's local space
};

using ObstaclePropPtr = std::shared_ptr<const ObstacleProp>;

// Width across of an obstacle covering `lanes` neighbouring lanes.
double obstacleWidth(int lanes);

// Jump-over obstacles.
ObstaclePropPtr fruitCartProp();
ObstaclePropPtr cratesProp(int lanes);
ObstaclePropPtr fenceProp(int lanes);
ObstaclePropPtr basinProp(int lanes);
// Roll-under obstacles, across the whole street.
ObstaclePropPtr hangingCarpetProp(int pattern); // 0 red, 1 blue, 2 purple
ObstaclePropPtr bannersProp();
// Change-lane obstacles.
ObstaclePropPtr tallStallProp();
ObstaclePropPtr stackedCartProp();
ObstaclePropPtr wallProp(int lanes);
ObstaclePropPtr kioskProp();

} // namespace game
