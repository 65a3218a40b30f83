#pragma once
// The house rows lining the street: one merged mesh per building segment variant.
#include "engine/render/Mesh.h"

namespace game {

// Number of different building segments.
constexpr int kBuildingVariants = 4;
// Local x of the house fronts on either side (houses stand at |x| >= this).
constexpr float kHouseFrontX = 7.0f;
// Pavements run from |x| = kPavementInnerX to the house fronts.
constexpr float kPavementInnerX = 5.5f;

// The merged mesh of one building segment (0 .. kBuildingVariants-1), 37 long in local z from 0,
// built on first use and shared by every copy.
engine::MeshPtr buildingSegmentMesh(int variant);

} // namespace game
