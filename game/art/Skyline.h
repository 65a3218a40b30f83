#pragma once
// The old town beyond the street's own houses: low flat roofs, domes and minarets out to 140
// units on either side, over sand-coloured ground, so that a wide window or a flying hero sees
// a city to the haze and not an empty plain. One merged mesh, drawn with the street material
// (it bends and fogs with the street), laid out in tiles that repeat along the street; it keeps
// up with the hero a whole tile at a time, so it never slides.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Length of one repeating tile of the skyline along the street, how many tiles it spans, and
// how far behind the hero it begins.
constexpr double kSkylineTile = 100.0;
constexpr int kSkylineTiles = 4;
constexpr double kSkylineBehind = 60.0;
// Across the street, the town starts here (beyond the street houses' back roofs) and ends here.
constexpr float kSkylineNear = 38.0f;
constexpr float kSkylineFar = 140.0f;

// The skyline's mesh (shared).
engine::MeshPtr skylineMesh();
// Its material: the street's kind and atlas, bent and fogged with the street (the run's
// sway driver must be handed it), drawn after the street so that what the houses hide costs
// little.
engine::MaterialPtr skylineMaterial();

// Keeps its object at the tile boundary behind the hero ("Player").
class SkylineFollow : public engine::Component {
public:
    void onStart() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "SkylineFollow"; }

private:
    engine::GameObject* hero_ = nullptr;
};

// The skyline object, following the hero.
engine::GameObject* buildSkyline(engine::Engine& engine);

} // namespace game
