#pragma once
// The stand of the menu: a round sandstone plinth with a brass rim and a carpet, under a
// carved arch with an onion dome and two lanterns, in the street's colours.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Height of the plinth's top, where the hero stands.
inline constexpr double kMenuStandTop = 0.55;

// Builds the stand with its centre on the ground at the origin, the arch behind it (+z).
engine::GameObject* buildMenuStand(engine::Engine& engine);

} // namespace game
