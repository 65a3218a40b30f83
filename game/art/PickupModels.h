#pragma once
// The low-poly models of everything the hero can pick up, one shared mesh per kind (all the
// coins of the street share one mesh). Each model is centred on its own middle, faces the
// runner (-z) and is drawn with the street material, so it bends and fogs with the street.
#include "engine/render/Mesh.h"

#include <string>

namespace game {

// The shared mesh of a pickable tag ("Coin", a power-up or a treasure); fatal for others.
engine::MeshPtr pickupMesh(const std::string& tag);
// The simpler stand-in drawn from kPickupFarFrom metres on, for the kinds that have one (the
// coin: a row of them reaches far down the street); null for the others.
engine::MeshPtr pickupFarMesh(const std::string& tag);
constexpr float kPickupFarFrom = 40.0f;
// Radius of the coin's face.
constexpr float kCoinRadius = 0.5f;

} // namespace game
