#pragma once
// The street's pieces: building segments, obstacle segments, the floor-only segment and the
// materials that bend with the street (the run's shader driver sets "_Dist", "_QOffset" and
// "_Color" on each of them).
#include "engine/core/Engine.h"
#include "engine/render/Material.h"

#include <vector>

namespace game {

// Length along z of one building segment (content in local z 0..37).
constexpr double kBuildingSegmentLength = 37.0;
// Length along z of one obstacle segment (content in local z 0..49.65).
constexpr double kObstacleSegmentLength = 49.65;

// Everything the track generator copies, plus the street's shared materials.
struct StreetArt {
    // Templates of house rows on both sides of the street (no walkable floor).
    std::vector<engine::Template> buildings;
    // Templates of obstacle stretches with their floor, Blocks colliders and pickup containers.
    std::vector<engine::Template> obstacles;
    // Template of a stretch carrying only the floor.
    engine::Template floor;
    // Every material of the street that bends and fogs with distance.
    std::vector<engine::MaterialPtr> bentMaterials;
};

// Builds (once, then shares) the street's meshes and materials and returns the templates.
StreetArt makeStreetArt();

} // namespace game
