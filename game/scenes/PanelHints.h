#pragma once
// A hint line under a run panel's card naming the buttons of the device used last (nothing
// for a finger or the mouse): the revive offer and the game-over panel.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Adds the line to a panel stretched over the canvas, at a height above the canvas's bottom.
engine::GameObject* addPanelHint(engine::Engine& engine, engine::GameObject* panel, double bottom);

} // namespace game
