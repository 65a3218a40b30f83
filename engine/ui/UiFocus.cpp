/*
 * Keeps the keyboard and gamepad focus of the UI and moves or presses it once per frame.
 * candidates() lays out the tree anew on each call and picks the eligible buttons of one panel;
 * focused() and process() both look the remembered object up in that list. Only the object's id is
 * stored, so a focused button that is hidden or disabled stops counting as focused without any
 * clearing. Ui's two key functions at the end forward to this system.
 */
#include "engine/ui/UiFocus.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The child of the canvas on the way from an object up to its canvas.
const GameObject* panelOf(const GameObject& o) {
    const Transform* t = &o.transform();
    while (t->parent() && !t->parent()->gameObject().getComponent<Canvas>()) t = t->parent();
    return &t->gameObject();
}

bool eligible(const Button* b) { return b && b->isLive() && b->interactable && b->focusable; }

Vec2 centre(const Vec4& r) { return Vec2(r.x + r.z * 0.5, r.y + r.w * 0.5); }

} // namespace

std::vector<UiFocus::Candidate> UiFocus::candidates() const {
    std::vector<UiElement> elements;
    UiTree::collect(engine_, engine_.input().screenWidth(), engine_.input().screenHeight(), elements);
    // The topmost eligible button names the panel.
    const GameObject* panel = nullptr;
    // Elements come bottom first, so the walk goes backwards and stops at the first eligible
    // button it meets.
    for (auto it = elements.rbegin(); it != elements.rend() && !panel; ++it)
        if (eligible(it->object->getComponent<Button>())) panel = panelOf(*it->object);
    std::vector<Candidate> out;
    if (!panel) return out;
    for (const UiElement& e : elements) {
        Button* b = e.object->getComponent<Button>();
        if (eligible(b) && panelOf(*e.object) == panel) out.push_back(Candidate{b, e.rect});
    }
    // Reading order: rows from the top (centres within half a button's height share a row).
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        const Vec2 ca = centre(a.rect), cb = centre(b.rect);
        const double tolerance = 0.5 * std::min(a.rect.w, b.rect.w);
        if (std::fabs(ca.y - cb.y) > tolerance) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

Button* UiFocus::focused() const {
    // Id 0 means no focus; returning here also saves a layout.
    if (!focusedObject_) return nullptr;
    for (const Candidate& c : candidates())
        if (c.button->gameObject().id() == focusedObject_) return c.button;
    return nullptr;
}

void UiFocus::focus(Button* button) { focusedObject_ = button ? button->gameObject().id() : 0; }

void UiFocus::holdSteeringPresses(double seconds) {
    // Taking the later time means a new call cannot shorten a running hold: one until 10.3 stays
    // when 0.1 seconds are asked for at 10.1.
    steeringHeldUntil_ = std::max(steeringHeldUntil_, engine_.time().unscaledTime + seconds);
}

void UiFocus::process() {
    if (lastFrame_ == engine_.time().frameCount) return;
    lastFrame_ = engine_.time().frameCount;
    const Input& in = engine_.input();
    // The pad's d-pad and stick move as the arrows do; its south button presses.
    const Gamepad& pad = in.gamepad();
    const bool up = in.keyPressed(Key::Up) || pad.upPressed(), down = in.keyPressed(Key::Down) || pad.downPressed();
    const bool left = in.keyPressed(Key::Left) || pad.leftPressed(), right = in.keyPressed(Key::Right) || pad.rightPressed();
    const bool tab = in.keyPressed(Key::Tab);
    const bool enter = in.keyPressed(Key::Enter);
    const bool steeringPress = in.keyPressed(Key::Space) || pad.pressed(PadButton::South);
    const bool held = engine_.time().unscaledTime < steeringHeldUntil_;
    const bool press = enter || (steeringPress && !held);
    // Leaves before the layout in candidates() on frames without a navigation key.
    if (!(up || down || left || right || tab || press)) return;
    const std::vector<Candidate> list = candidates();
    if (list.empty()) return;
    // The list's size stands for "not found", which also covers a remembered button that is no
    // longer a candidate.
    size_t current = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].button->gameObject().id() == focusedObject_) current = i;
    // No focus yet: the first key only shows it.
    if (current == list.size()) {
        focus(list.front().button);
        return;
    }
    if (press) {
        // Nothing uses the list after the press, whose button pointers were gathered before it.
        list[current].button->press();
        return;
    }
    if (tab) {
        // Wraps at the end: with three candidates, index 2 goes to 3 % 3 = 0.
        focus(list[(current + 1) % list.size()].button);
        return;
    }
    // The nearest candidate in the arrow's direction, favouring the straight line.
    const Vec2 from = centre(list[current].rect);
    // When several arrows go down in one frame, up wins over down, then left, then right.
    const Vec2 dir = up ? Vec2(0, 1) : down ? Vec2(0, -1) : left ? Vec2(-1, 0) : Vec2(1, 0);
    double best = 1e300;
    size_t pick = current;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i == current) continue;
        const Vec2 d = centre(list[i].rect) - from;
        const double along = d.x * dir.x + d.y * dir.y;
        // Skips buttons behind or level with the focused one; a centre must lie more than a pixel
        // ahead.
        if (along <= 1.0) continue;
        const double across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Sideways distance counts double. Going right, a button 200 ahead in line scores 200,
        // while one 100 ahead and 60 aside scores 100 + 120 = 220 and loses.
        const double score = along + 2.0 * across;
        if (score < best) {
            best = score;
            pick = i;
        }
    }
    // With nothing in that direction pick is still current, so arrows do not wrap.
    focus(list[pick].button);
}

void Ui::processKeys(Engine& engine) { engine.system<UiFocus>().process(); }

bool Ui::keyboardNavigating(Engine& engine) { return !engine.system<UiFocus>().candidates().empty(); }

} // namespace engine
