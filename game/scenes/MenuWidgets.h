#pragma once
// The building blocks of the menu's panels, in one style: rounded panels and buttons with a
// baked shadow, big outlined text, bars with a groove. Positions are canvas units of the
// 720x1280 portrait reference; `anchor` is both the anchor in the parent and the rect's pivot.
#include "engine/core/Math.h"
#include "game/art/MenuArt.h"

#include <functional>
#include <string>

namespace engine {
class Engine;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game::menuui {

// An empty rect.
engine::GameObject* rect(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::Vec2& anchor,
                         const engine::Vec2& pos, const engine::Vec2& size);
// A rect stretched over its parent.
engine::GameObject* fill(engine::Engine& e, engine::GameObject* parent, const std::string& name);
// A rounded plate of a skin; it takes the pointer, so what lies below it cannot be pressed.
engine::GameObject* plate(engine::Engine& e, engine::GameObject* parent, const std::string& name, MenuSkin skin,
                          const engine::Vec2& anchor, const engine::Vec2& pos, const engine::Vec2& size);
// A text filling its parent (or a given rect when size is not zero).
engine::Text* label(engine::Engine& e, engine::GameObject* parent, const std::string& name, const std::string& text, double fontSize,
                    const engine::Vec4f& color, const engine::Vec2& anchor = engine::Vec2(0.5), const engine::Vec2& pos = engine::Vec2(0.0),
                    const engine::Vec2& size = engine::Vec2(0.0));
// A button: a plate with a caption, pressed with the pointer or by name.
engine::GameObject* button(engine::Engine& e, engine::GameObject* parent, const std::string& name, MenuSkin skin,
                           const std::string& caption, double fontSize, const engine::Vec2& anchor, const engine::Vec2& pos,
                           const engine::Vec2& size, std::function<void()> onClick);
// The caption of a button made above.
engine::Text* captionOf(engine::GameObject* button);
// A level bar: a groove with a gold fill growing from the left; returns the fill image.
engine::Image* bar(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::Vec2& anchor,
                   const engine::Vec2& pos, const engine::Vec2& size);
// A modal layer over the whole canvas: a dim veil that swallows the pointer, hidden at first.
engine::GameObject* modal(engine::Engine& e, engine::GameObject* canvas, const std::string& name);
// A picture of a texture inside a rect, keeping its shape.
engine::Image* picture(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::TexturePtr& texture,
                       const engine::Vec2& anchor, const engine::Vec2& pos, const engine::Vec2& size);

// A count with a space between thousands: "350 000".
std::string thousands(long long value);

} // namespace game::menuui
