#pragma once
// The hero on the menu's stand: the rig with every outfit piece, its idle and selection clips,
// the turntable and the outfit it wears.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Builds the stand hero of the "menu" scene, standing at the origin and facing the camera
// (180 degrees about y), and returns it.
engine::GameObject* buildMenuHero(engine::Engine& engine);

} // namespace game
