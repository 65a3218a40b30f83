#include "engine/ui/Ui.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UiPointerState.h"
#include "engine/ui/UiTree.h"

namespace engine {
namespace {

bool contains(const Vec4& r, const Vec2& p) { return p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w; }

// Whether an element stops the pointer: a live button, or a live image that takes input.
bool takesPointer(const GameObject& o) {
    if (const Button* b = o.getComponent<Button>(); b && b->isLive()) return true;
    const Image* img = o.getComponent<Image>();
    return img && img->isLive() && img->raycastTarget;
}

// The topmost element under the point that takes input, or null.
GameObject* topmostAt(Engine& engine, const Vec2& p) {
    std::vector<UiElement> elements;
    UiTree::collect(engine, engine.input().screenWidth(), engine.input().screenHeight(), elements);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (contains(it->rect, p) && takesPointer(*it->object)) return it->object;
    return nullptr;
}

// The live button on this object or its nearest ancestor with one, within its canvas.
Button* owningButton(GameObject* o) {
    for (Transform* t = &o->transform(); t; t = t->parent()) {
        GameObject& g = t->gameObject();
        if (Button* b = g.getComponent<Button>(); b && b->isLive()) return b;
        if (g.getComponent<Canvas>()) break;
    }
    return nullptr;
}

Button* pressedButton(Engine& engine, const UiPointerState& state) {
    if (!state.pressedObject) return nullptr;
    GameObject* o = engine.findById(state.pressedObject);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->isLive() ? b : nullptr;
}

// Ends the press that went down earlier: a click when released on the same button.
void release(Engine& engine, UiPointerState& state, const Vec2& p) {
    Button* down = pressedButton(engine, state);
    state.pressedObject = 0;
    if (!down) return;
    down->pressedVisual = false;
    if (down->interactable && Ui::buttonAt(engine, p) == down) down->press();
}

} // namespace

Button* Ui::buttonAt(Engine& engine, const Vec2& point) {
    GameObject* top = topmostAt(engine, point);
    if (!top) return nullptr;
    Button* b = owningButton(top);
    return b && b->interactable ? b : nullptr;
}

bool Ui::pointerOverUi(Engine& engine) { return topmostAt(engine, engine.input().pointerPosition()) != nullptr; }

void Ui::processPointer(Engine& engine) {
    UiPointerState& state = engine.system<UiPointerState>();
    if (state.lastFrame == engine.time().frameCount) return;
    state.lastFrame = engine.time().frameCount;
    const Input& in = engine.input();
    const Vec2 p = in.pointerPosition();
    // Released and pressed again within one frame: the release belongs to the earlier press.
    const bool releaseFirst = in.pointerPressed() && in.pointerReleased() && in.pointerHeld();
    if (releaseFirst) release(engine, state, p);
    if (in.pointerPressed()) {
        if (Button* old = pressedButton(engine, state)) old->pressedVisual = false;
        // A press made by the game's own code (keys as swipes, the bot) is never a button's.
        Button* b = in.pointerSynthetic() ? nullptr : buttonAt(engine, p);
        state.pressedObject = b ? b->gameObject().id() : 0;
        if (b) b->pressedVisual = true;
    }
    if (in.pointerReleased() && !releaseFirst) {
        release(engine, state, p);
        return;
    }
    Button* down = pressedButton(engine, state);
    if (!down) {
        state.pressedObject = 0;
        return;
    }
    // While held, the feedback shows only while the pointer is still on the button.
    down->pressedVisual = in.pointerHeld() && down->interactable && buttonAt(engine, p) == down;
}

bool Ui::pressButton(Engine& engine, const std::string& objectName) {
    for (Button* b : engine.componentsOfType<Button>()) {
        if (!b->isLive() || b->gameObject().name() != objectName) continue;
        if (!b->interactable) {
            Log::warnf("Ui: button '{}' is not interactable", objectName);
            return false;
        }
        b->press();
        return true;
    }
    Log::warnf("Ui: no live button named '{}'", objectName);
    return false;
}

std::string Ui::textOf(Engine& engine, const std::string& objectName) {
    for (Text* t : engine.componentsOfType<Text>())
        if (t->isLive() && t->gameObject().name() == objectName) return t->text;
    return std::string();
}

bool Ui::screenRectOf(Engine& engine, const GameObject& object, Vec4& rect) {
    const Canvas* canvas = UiTree::canvasOf(object);
    if (!canvas) return false;
    const int w = engine.input().screenWidth(), h = engine.input().screenHeight();
    rect = RectTransform::objectRect(object, canvas->canvasSize(w, h)) * canvas->scaleFactor(w, h);
    return true;
}

} // namespace engine
