#pragma once
// The column of live power-up indicator panels on the run's HUD ("pwList") and the panel
// template that goes into it.
#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Builds the "pwList" column under the run's canvas and returns it. The column keeps to the
// right edge of the canvas, below the coin and score texts of the top bar, and stacks its
// panels from the top down.
engine::GameObject* buildPowerUpColumn(engine::Engine& engine, engine::GameObject* canvas);

// One indicator panel: a rounded brass plate with the power-up's picture in the child image
// "Icon2" and, below it in a dark trough, the gauge in the child image "Icon" (a filled
// image, drained from the right as the fill amount falls). The pictures are left empty.
engine::GameObject* buildPowerUpEntry(engine::Engine& engine);

// Size of one panel on the 720x1280 canvas.
engine::Vec2 powerUpEntrySize();

} // namespace game
