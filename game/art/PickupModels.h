#pragma once
// The low-poly models of everything the hero can pick up, one shared mesh per kind (all the
// coins of the street share one mesh). Each model is centred on its own middle, faces the
// runner (-z) and is drawn with the street material, so it bends and fogs with the street.
#include "engine/render/Mesh.h"

#include <string>

namespace game {

// The shared mesh of a pickable tag ("Coin", a power-up or a treasure); fatal for others.
engine::MeshPtr pickupMesh(const std::string& tag);
// Radius of the coin's face.
constexpr float kCoinRadius = 0.5f;

} // namespace game
