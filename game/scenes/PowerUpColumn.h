#pragma once
// The column of live power-up indicator panels on the run's HUD ("pwList").
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Builds the "pwList" column under the run's canvas and returns it. The column keeps to the
// right edge of the canvas, below the coin and score texts of the top bar.
engine::GameObject* buildPowerUpColumn(engine::Engine& engine, engine::GameObject* canvas);

} // namespace game
