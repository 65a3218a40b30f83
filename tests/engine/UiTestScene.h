#pragma once
// Small UI fixtures shared by the UI tests: a canvas and anchored rects under it.
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace uitest {

// A canvas object at the root, 720 x 1280 reference.
inline engine::GameObject* makeCanvas(engine::Engine& e, const char* name = "Canvas", int sortOrder = 0) {
    engine::GameObject* o = e.createObject(name);
    engine::Canvas* c = o->addComponent<engine::Canvas>();
    c->sortOrder = sortOrder;
    return o;
}

// A rect anchored at a point of its parent, with its pivot at the same point.
inline engine::GameObject* makeRect(engine::Engine& e, const char* name, engine::GameObject* parent, const engine::Vec2& anchor,
                                    const engine::Vec2& position, const engine::Vec2& size) {
    engine::GameObject* o = e.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setAnchored(anchor, position, size);
    return o;
}

// A rect with an image and a button that counts its presses.
inline engine::Button* makeButton(engine::Engine& e, const char* name, engine::GameObject* parent, const engine::Vec2& anchor,
                                  const engine::Vec2& position, const engine::Vec2& size, int* presses) {
    engine::GameObject* o = makeRect(e, name, parent, anchor, position, size);
    o->addComponent<engine::Image>();
    engine::Button* b = o->addComponent<engine::Button>();
    b->onClick = [presses] { ++*presses; };
    return b;
}

} // namespace uitest
