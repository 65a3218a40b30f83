#pragma once
// Where the obstacles of each obstacle segment stand, and the roadway mesh under them.
#include "engine/render/Mesh.h"
#include "game/art/StreetObstacleProps.h"

#include <vector>

namespace game {

// Number of different obstacle segments.
// From 8 come the calm ones of StreetObstaclesCalm, then the busy ones of StreetObstaclesBusy.
constexpr int kObstacleVariants = 17;
// Half the width of the walkable floor (it spans x -5..+5 with its top at y = 0).
constexpr double kFloorHalfWidth = 5.0;

// One obstacle of a segment: its kind and the segment-local position of its front middle.
struct ObstaclePlacement {
    ObstaclePropPtr prop;
    double x;
    double z;
};

// Centre x of lane 0 (left), 1 (middle) or 2 (right).
double laneX(int lane);
// Centre x of `count` neighbouring lanes starting at `first`.
double lanesCenterX(int first, int count);
// The obstacles of one obstacle segment (0 .. kObstacleVariants-1).
std::vector<ObstaclePlacement> obstacleLayout(int variant);
// The tiled roadway of one obstacle (or floor) segment, 49.65 long from local z 0; shared.
engine::MeshPtr streetFloorMesh();

} // namespace game
