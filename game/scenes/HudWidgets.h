#pragma once
// The pieces the run's HUD and panels are made of: anchored elements, plates with a soft
// shadow, labels and buttons in one style.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "game/art/HudArt.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game::hud {

// Text colours of the HUD.
inline const engine::Vec4f kCream{1.0f, 0.96f, 0.86f, 1.0f};
inline const engine::Vec4f kGold{1.0f, 0.82f, 0.30f, 1.0f};
inline const engine::Vec4f kInk{0.22f, 0.10f, 0.03f, 1.0f};
inline const engine::Vec4f kOutline{0.12f, 0.05f, 0.01f, 0.85f};

// An empty element at an anchor of its parent: position of its pivot (= the anchor) and size.
engine::GameObject* element(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                            const engine::Vec2& position, const engine::Vec2& size);
// An element stretched over its whole parent.
engine::GameObject* stretched(engine::Engine& e, const std::string& name, engine::GameObject* parent);
// A plain picture on an element (no texture: a plain colour); it does not take the pointer.
engine::Image* picture(engine::GameObject* o, const engine::TexturePtr& texture, const engine::Vec4f& color = engine::Vec4f(1.0f));
// A plate of a finish at a size (canvas units), with its soft shadow drawn under it. The plate
// takes the pointer (a panel's plate blocks what lies below it).
engine::GameObject* plate(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                          const engine::Vec2& position, const engine::Vec2& size, PlateStyle style, int radius);
// A text filling its element.
engine::Text* label(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& text, double size,
                    const engine::Vec4f& color, bool bold = true);
// A button on a plate with a caption, calling onClick. An icon, when given, sits at its left.
engine::Button* button(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                       const engine::Vec2& position, const engine::Vec2& size, PlateStyle style, const std::string& caption,
                       std::function<void()> onClick, const engine::TexturePtr& icon = nullptr);
// A darkening layer over the whole canvas that keeps the pointer from what lies below.
engine::GameObject* backdrop(engine::Engine& e, const std::string& name, engine::GameObject* parent, float alpha);

} // namespace game::hud
