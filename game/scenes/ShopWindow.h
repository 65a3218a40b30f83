#pragma once
// The shop window of the "menu" scene: category buttons, arrows, name and price labels, buy
// and select buttons and the balance, over the stand hero.
namespace engine {
class Engine;
class GameObject;
} // namespace engine

namespace game {

// Builds the shop window (hidden until the shop opens) under the menu's canvas, driving the
// stand hero, and returns the window's object.
engine::GameObject* buildShopWindow(engine::Engine& engine, engine::GameObject* canvas, engine::GameObject* standHero);

} // namespace game
