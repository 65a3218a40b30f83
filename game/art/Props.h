#pragma once
// The hero's power-up props and flat shadow. Each builder sets the object's name and its
// local placement for a parent at the hero's root (feet at y = 0, facing +z); parent it with
// keepWorld = false (or give it the hero's position) to keep that placement.
#include "engine/core/Engine.h"

namespace game {

// The flying carpet under the hero's feet, named "jpuckObject".
engine::GameObject* buildCarpet(engine::Engine& engine);
// The big horseshoe magnet floating over the hero's shoulder, named "magnetObject".
engine::GameObject* buildMagnetObject(engine::Engine& engine);
// One winged boot at the hero's left (left = true, named "lTap") or right foot ("rTap").
engine::GameObject* buildBoot(engine::Engine& engine, bool left);
// The hero's flat round shadow, named "ShadowPlane": a disc lying on the ground in the
// object's local x-y plane (the object is turned 90 degrees about x), so the run's
// local scale (2, 2, 1.2) widens it on the ground.
engine::GameObject* buildShadowPlane(engine::Engine& engine);

} // namespace game
