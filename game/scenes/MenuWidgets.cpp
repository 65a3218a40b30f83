/*
 * Builds the menu's interface elements in layers: bare rects carry only a RectTransform, plates
 * add a picture and a hit image to a rect, and buttons and level bars are made from plates. Each
 * builder creates its objects under the given parent and returns either the new object or the
 * component that callers go on to change. No state is kept between calls. Child names matter,
 * because a button's caption is found again by its name.
 */
#include "game/scenes/MenuWidgets.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"

#include <algorithm>

namespace game::menuui {
namespace {

// The share of a button's height a caption keeps clear at either end, and (together) above
// and below.
constexpr double kCaptionInset = 0.16;

} // namespace

engine::GameObject* rect(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::Vec2& anchor,
                         const engine::Vec2& pos, const engine::Vec2& size) {
    engine::GameObject* o = e.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setAnchored(anchor, pos, size);
    return o;
}

engine::GameObject* fill(engine::Engine& e, engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = e.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    return o;
}

engine::GameObject* plate(engine::Engine& e, engine::GameObject* parent, const std::string& name, MenuSkin skin,
                          const engine::Vec2& anchor, const engine::Vec2& pos, const engine::Vec2& size) {
    engine::GameObject* o = rect(e, parent, name, anchor, pos, size);
    // The picture is a child grown by the shadow's margin, so the plate's own rect (which
    // takes the pointer) is just the visible shape.
    engine::GameObject* pic = e.createObject("Picture", o);
    pic->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0), engine::Vec2(-double(kMenuShadowMargin)));
    auto* img = pic->addComponent<engine::Image>();
    // The picture is requested for the plate's size in whole units, so a fraction is dropped: a
    // width of 100.6 asks for 100.
    img->sprite = engine::Sprite::whole(menuPicture(skin, int(size.x), int(size.y)));
    img->raycastTarget = false;
    // This image is fully transparent and exists to catch the pointer. It sits on the plate's own
    // object, so getComponent on a plate finds this one and not the visible picture in the child;
    // bar() relies on that.
    auto* hit = o->addComponent<engine::Image>();
    hit->color = engine::Vec4f(0.0f);
    return o;
}

engine::Text* label(engine::Engine& e, engine::GameObject* parent, const std::string& name, const std::string& text, double fontSize,
                    const engine::Vec4f& color, const engine::Vec2& anchor, const engine::Vec2& pos, const engine::Vec2& size) {
    // Only the width decides: with size.x at zero the text fills its parent, and anchor, pos and
    // size.y are ignored.
    engine::GameObject* o = size.x > 0.0 ? rect(e, parent, name, anchor, pos, size) : fill(e, parent, name);
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    // Light text gets an outline, dark text none. The test adds up red, green and blue without
    // alpha: white gives 3.0 and is outlined, while a sum of exactly 1.5 is not.
    t->outlineColor = color.x + color.y + color.z > 1.5f ? menuInk::outline : menuInk::none;
    return t;
}

engine::GameObject* button(engine::Engine& e, engine::GameObject* parent, const std::string& name, MenuSkin skin,
                           const std::string& caption, double fontSize, const engine::Vec2& anchor, const engine::Vec2& pos,
                           const engine::Vec2& size, std::function<void()> onClick) {
    engine::GameObject* o = plate(e, parent, name, skin, anchor, pos, size);
    o->addComponent<engine::Button>()->onClick = std::move(onClick);
    const engine::Vec4f ink = skin == MenuSkin::Sand || skin == MenuSkin::Brass ? menuInk::dark : menuInk::cream;
    // The caption keeps clear of the rim, so that larger text never fills the button edge to edge.
    const double inset = kCaptionInset * size.y;
    // A 400x100 button has an inset of 16, so its caption area is 368x84. On a narrow one, say
    // 100x200, the inset of 32 would leave 36, so half the width, 50, is used instead.
    label(e, o, "Caption", caption, fontSize, ink, engine::Vec2(0.5), engine::Vec2(0.0),
          engine::Vec2(std::max(size.x - 2.0 * inset, size.x * 0.5), size.y * (1.0 - kCaptionInset)));
    return o;
}

// The button must not be null; an object without a "Caption" child gives null, so callers with
// other objects have to check the result.
engine::Text* captionOf(engine::GameObject* button) {
    engine::GameObject* c = button->findChild("Caption");
    return c ? c->getComponent<engine::Text>() : nullptr;
}

engine::Image* bar(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::Vec2& anchor,
                   const engine::Vec2& pos, const engine::Vec2& size) {
    engine::GameObject* track = plate(e, parent, name, MenuSkin::Inset, anchor, pos, size);
    // A bar is only for show, so the hit image that plate() added is switched off and presses pass
    // through.
    track->getComponent<engine::Image>()->raycastTarget = false;
    engine::GameObject* f = e.createObject("Fill", track);
    // The inset of 5 on every side leaves the groove's rim visible around the gold.
    f->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0), engine::Vec2(5.0));
    auto* img = f->addComponent<engine::Image>();
    img->color = menuInk::gold;
    img->filled = true;
    img->fillMethod = engine::FillMethod::Horizontal;
    img->raycastTarget = false;
    img->setFillAmount(0.0);
    // Notches between the five levels.
    for (int i = 1; i < 5; ++i) {
        engine::GameObject* n = e.createObject("Notch", track);
        auto* r = n->addComponent<engine::RectTransform>();
        // Both anchors share one x, at 0.2, 0.4, 0.6 and 0.8 of the track, so the notches stay on
        // the fifths at any bar width. The size is then 3 wide and 8 less than the track's height.
        r->anchorMin = engine::Vec2(i / 5.0, 0.0);
        r->anchorMax = engine::Vec2(i / 5.0, 1.0);
        r->sizeDelta = engine::Vec2(3.0, -8.0);
        auto* notch = n->addComponent<engine::Image>();
        notch->color = engine::Vec4f(0.16f, 0.08f, 0.03f, 0.9f);
        notch->raycastTarget = false;
    }
    return img;
}

engine::GameObject* modal(engine::Engine& e, engine::GameObject* canvas, const std::string& name) {
    engine::GameObject* o = fill(e, canvas, name);
    auto* veil = o->addComponent<engine::Image>();
    // raycastTarget is left alone here, unlike in picture(), since the veil has to stop the
    // pointer.
    veil->sprite = engine::Sprite::whole(menuVeilPicture());
    o->setActive(false);
    return o;
}

engine::Image* picture(engine::Engine& e, engine::GameObject* parent, const std::string& name, const engine::TexturePtr& texture,
                       const engine::Vec2& anchor, const engine::Vec2& pos, const engine::Vec2& size) {
    engine::GameObject* o = rect(e, parent, name, anchor, pos, size);
    auto* img = o->addComponent<engine::Image>();
    img->sprite = engine::Sprite::whole(texture);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

std::string thousands(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    // The sign is kept apart from the digits so that it doesn't count in the grouping: -1000
    // becomes "-1 000".
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the digits left are a multiple of three: 1234567 gets one with
        // 6 left and one with 3 left, giving "1 234 567". The i > 0 test prevents a leading space
        // for 350000, which starts with 6 left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

} // namespace game::menuui
