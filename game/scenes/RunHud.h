#pragma once
// The run's HUD canvas: coins, distance score, lamps, pause button, the power-up column and the
// revive, game-over and pause panels. One builder per panel, the layout values at the top of
// RunHud.cpp.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// The objects of the run's HUD that other builders of the "main" scene attach to.
struct RunHud {
    engine::GameObject* canvas = nullptr; // the run's canvas (720x1280 portrait reference)
};

// Builds the run's canvas and its HUD. The power-up column is added by buildPowerUpColumn
// into the space the layout keeps free for it (see kPowerUpColumn* in PowerUpColumn.cpp).
RunHud buildRunHud(engine::Engine& engine);

} // namespace game
