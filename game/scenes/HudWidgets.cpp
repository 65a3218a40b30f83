#include "game/scenes/HudWidgets.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace game::hud {
namespace {
// The shadow's blur and its drop below the plate, canvas units.
constexpr int kShadowBlur = 14;
const engine::Vec2 kShadowDrop(0.0, -8.0);
// Space between a button's icon and its caption; the icon's share of the button's height.
constexpr double kIconShare = 0.62;
// Space kept free at a caption's ends, canvas units.
constexpr double kCaptionMargin = 24.0;
} // namespace

engine::GameObject* element(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                            const engine::Vec2& position, const engine::Vec2& size) {
    engine::GameObject* o = e.createObject(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setAnchored(anchor, position, size);
    // With anchor (0.5, 1.0) and position (0, -34), the element's top edge hangs 34 units below
    // the parent's top edge, centred.
    rt->pivot = anchor;
    return o;
}

engine::GameObject* stretched(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = e.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    return o;
}

engine::Image* picture(engine::GameObject* o, const engine::TexturePtr& texture, const engine::Vec4f& color) {
    auto* img = o->addComponent<engine::Image>();
    if (texture) img->sprite = engine::Sprite::whole(texture);
    img->color = color;
    // Off by default so that icons and shadows don't catch clicks meant for what is beneath;
    // plate() and backdrop() switch it on through the returned pointer.
    img->raycastTarget = false;
    return img;
}

engine::GameObject* plate(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                          const engine::Vec2& position, const engine::Vec2& size, PlateStyle style, int radius) {
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    // The shadow is the plate grown by the blur on every side, whatever the anchor, and dropped.
    const engine::Vec2 grow = (anchor * 2.0 - engine::Vec2(1.0)) * double(kShadowBlur);
    // For a top anchor, grow is (0, 14): the shadow is 28 taller and starts 14 higher, so it
    // overhangs 14 at both ends before the drop. It is a sibling of the plate, not a child, so
    // hiding or moving the plate alone leaves it behind; act on their common parent instead.
    engine::GameObject* shade = element(e, name + "Shadow", parent, anchor, position + kShadowDrop + grow,
                                        size + engine::Vec2(2.0 * kShadowBlur));
    picture(shade, hudShadow(w, h, radius, kShadowBlur));
    engine::GameObject* o = element(e, name, parent, anchor, position, size);
    picture(o, hudPlate(w, h, radius, style))->raycastTarget = true;
    return o;
}

engine::Text* label(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& text, double size,
                    const engine::Vec4f& color, bool bold) {
    engine::GameObject* o = stretched(e, name, parent);
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->wrap = false;
    t->outlineColor = kOutline;
    return t;
}

engine::Button* button(engine::Engine& e, const std::string& name, engine::GameObject* parent, const engine::Vec2& anchor,
                       const engine::Vec2& position, const engine::Vec2& size, PlateStyle style, const std::string& caption,
                       std::function<void()> onClick, const engine::TexturePtr& icon) {
    engine::GameObject* o = plate(e, name, parent, anchor, position, size, style, static_cast<int>(std::min(size.x, size.y) * 0.3));
    auto* b = o->addComponent<engine::Button>();
    b->onClick = std::move(onClick);
    const bool dark = style == PlateStyle::Brass;
    const double iconSize = size.y * kIconShare;
    // The caption keeps clear of the rim at both ends (larger text grows only inside it).
    engine::GameObject* textArea = stretched(e, name + "Caption", o);
    auto* rt = textArea->getComponent<engine::RectTransform>();
    rt->sizeDelta = engine::Vec2(-2.0 * kCaptionMargin, -0.16 * size.y);
    double room = size.x - 2.0 * kCaptionMargin;
    if (icon) {
        const double inset = size.y * 0.22;
        engine::GameObject* ic = element(e, name + "Icon", o, engine::Vec2(0.0, 0.5), engine::Vec2(inset, 0.0),
                                         engine::Vec2(iconSize, iconSize));
        picture(ic, icon);
        // The caption takes what is right of the icon.
        const double used = inset + iconSize;
        rt->sizeDelta = engine::Vec2(-used - kCaptionMargin, -0.16 * size.y);
        rt->anchoredPosition = engine::Vec2((used - kCaptionMargin) * 0.5, 0.0);
        room = size.x - used - kCaptionMargin;
    }
    auto* t = textArea->addComponent<engine::Text>();
    t->text = caption;
    // As big as the button allows, smaller for a long caption (bold digits run about 0.62 em).
    t->fontSize = std::min({44.0, size.y * 0.42, room / (0.62 * std::max<size_t>(1, caption.size()))});
    t->bold = true;
    t->wrap = false;
    t->color = dark ? kInk : kCream;
    t->outlineColor = dark ? engine::Vec4f(1.0f, 0.95f, 0.75f, 0.35f) : kOutline;
    return b;
}

// Covers only its parent, so the parent must itself fill the canvas, as a stretched panel does.
engine::GameObject* backdrop(engine::Engine& e, const std::string& name, engine::GameObject* parent, float alpha) {
    engine::GameObject* o = stretched(e, name, parent);
    picture(o, nullptr, engine::Vec4f(0.06f, 0.03f, 0.02f, alpha))->raycastTarget = true;
    return o;
}

} // namespace game::hud
