/*
 * Collects pointer, touch, key and pad events into state the game reads during a frame. beginFrame
 * must run before a frame's events are fed, as it wipes the previous edges. The primary pointer
 * and the touch list are kept separately: touch events do not move the pointer. Presses also
 * record which kind of device was used last.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {
// Must stay in the order of Key, since the index is cast to it.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "Escape", "Left", "Right", "Up", "Down", "W", "A", "S", "D", "P", "F11", "Space", "Enter", "Tab"};
}

Key keyFromName(const std::string& name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::Count;
}

const char* keyName(Key k) { return k == Key::Count ? "?" : kKeyNames[static_cast<size_t>(k)]; }

bool Input::keyPressed(Key k) const { return keysPressed_.count(k) > 0; }

void Input::beginFrame() {
    pressed_ = false;
    released_ = false;
    keysPressed_.clear();
    pad_.beginFrame();
    // Finished touches stay listed for one frame so the game can see how they ended. They have to
    // go before the loop below, which would turn them stationary.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0);
    }
}

void Input::pointerDown(const Vec2& p) {
    pointer_ = p;
    lastDevice_ = InputDevice::Pointer;
    // A second press while held only moves the pointer; it makes no new edge and leaves the
    // synthetic flag as it was.
    if (!held_) {
        pressed_ = true;
        synthetic_ = false;
    }
    held_ = true;
}

void Input::syntheticPointerDown(const Vec2& p) {
    // Saved first because pointerDown overwrites both. The flag is set afterwards, since
    // pointerDown clears it on a new press.
    const bool wasHeld = held_;
    const InputDevice device = lastDevice_;
    pointerDown(p);
    lastDevice_ = device;
    if (!wasHeld) synthetic_ = true;
}

void Input::pointerMove(const Vec2& p) { pointer_ = p; }

void Input::pointerUp(const Vec2& p) {
    pointer_ = p;
    if (held_) released_ = true;
    held_ = false;
}

Touch* Input::findTouch(int id) {
    for (Touch& t : touches_)
        if (t.fingerId == id) return &t;
    return nullptr;
}

void Input::touchBegan(int id, const Vec2& p) {
    // A known id restarts its entry in place, so a finger never has two.
    if (Touch* t = findTouch(id)) {
        t->position = p;
        t->phase = TouchPhase::Began;
        return;
    }
    lastDevice_ = InputDevice::Pointer;
    touches_.push_back(Touch{id, p, Vec2(0.0), TouchPhase::Began});
}

void Input::touchMoved(int id, const Vec2& p) {
    Touch* t = findTouch(id);
    // A move from an unknown finger starts a touch.
    if (!t) return touchBegan(id, p);
    // Adds up over the frame: moves from 10 to 14 to 19 give 9.
    t->deltaPosition += p - t->position;
    t->position = p;
    // Began outlasts moves in the same frame, so the game does not miss the start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchEnded(int id, const Vec2& p) {
    if (Touch* t = findTouch(id)) {
        t->deltaPosition += p - t->position;
        t->position = p;
        t->phase = TouchPhase::Ended;
    }
}

void Input::touchCanceled(int id, const Vec2& p) {
    if (Touch* t = findTouch(id)) {
        t->position = p;
        t->phase = TouchPhase::Canceled;
    }
}

void Input::keyDown(Key k) {
    if (k == Key::Count) return;
    // Tested before the insert below, so key repeat gives no new edge. keyUp leaves this set
    // alone, so a tap within one frame still reads as pressed.
    if (!held(k)) keysPressed_.insert(k);
    lastDevice_ = InputDevice::Keys;
    keys_.insert(k);
}

void Input::keyUp(Key k) { keys_.erase(k); }

void Input::releaseAll() {
    if (held_) {
        held_ = false;
        released_ = true;
    }
    // Only marked here; the next beginFrame removes them.
    for (Touch& t : touches_) t.phase = TouchPhase::Canceled;
    keys_.clear();
    pad_.releaseAll();
}

void Input::padButtonDown(PadButton b) {
    // Leaves before lastDevice_ changes, so an unknown button does not count as use of the pad.
    if (b == PadButton::Count) return;
    pad_.buttonDown(b);
    lastDevice_ = InputDevice::Gamepad;
}

void Input::padButtonUp(PadButton b) { pad_.buttonUp(b); }

void Input::padAxis(PadAxis a, double value) {
    // Counts the stick directions held, so that comparing before and after setAxis reveals a new
    // flick.
    auto flicks = [&] {
        int n = 0;
        for (PadButton b : {PadButton::StickUp, PadButton::StickDown, PadButton::StickLeft, PadButton::StickRight}) n += pad_.held(b);
        return n;
    };
    const int before = flicks();
    pad_.setAxis(a, value);
    // A stick's drift is no use of the pad; a flick is.
    if (flicks() > before) lastDevice_ = InputDevice::Gamepad;
}

} // namespace engine
