#include "game/run/KeyboardSwipes.h"

#include "engine/input/Input.h"
#include "engine/ui/Ui.h"

namespace game {

void KeyboardSwipes::onUpdate() {
    engine::Input& in = input();
    struct Binding {
        engine::Key key;
        Gesture gesture;
    };
    static constexpr Binding kBindings[] = {
        {engine::Key::Left, Gesture::Left}, {engine::Key::A, Gesture::Left},  {engine::Key::Right, Gesture::Right},
        {engine::Key::D, Gesture::Right},   {engine::Key::Up, Gesture::Up},   {engine::Key::W, Gesture::Up},
        {engine::Key::Space, Gesture::Up},  {engine::Key::Down, Gesture::Down}, {engine::Key::S, Gesture::Down},
    };
    // A gamepad's d-pad, a flick of its left stick and its south button (a jump) likewise.
    struct PadBinding {
        engine::PadButton button;
        Gesture gesture;
    };
    static constexpr PadBinding kPadBindings[] = {
        {engine::PadButton::DpadLeft, Gesture::Left},   {engine::PadButton::StickLeft, Gesture::Left},
        {engine::PadButton::DpadRight, Gesture::Right}, {engine::PadButton::StickRight, Gesture::Right},
        {engine::PadButton::DpadUp, Gesture::Up},       {engine::PadButton::StickUp, Gesture::Up},
        {engine::PadButton::South, Gesture::Up},        {engine::PadButton::DpadDown, Gesture::Down},
        {engine::PadButton::StickDown, Gesture::Down},
    };
    const engine::Gamepad& pad = in.gamepad();
    // While a panel's buttons take the keyboard, the arrows and Space (and the pad) are the UI's.
    bool anyPress = false;
    for (const Binding& b : kBindings) anyPress = anyPress || in.keyPressed(b.key);
    for (const PadBinding& b : kPadBindings) anyPress = anyPress || pad.pressed(b.button);
    const bool uiKeys = anyPress && engine::Ui::keyboardNavigating(engine());
    for (const Binding& b : kBindings)
        if (!uiKeys && in.keyPressed(b.key) && queued_.size() < maxQueued) queued_.push_back(b.gesture);
    for (const PadBinding& b : kPadBindings)
        if (!uiKeys && pad.pressed(b.button) && queued_.size() < maxQueued) queued_.push_back(b.gesture);

    if (dragging_) {
        // The whole drag in the frame after the press: it is read this frame, and the pointer
        // is up again for the next one.
        in.pointerMove(to_);
        in.pointerUp(to_);
        dragging_ = false;
        return;
    }
    if (queued_.empty() || in.pointerHeld() || in.pointerReleased()) return;
    const double length = dragShare * in.screenWidth();
    from_ = engine::Vec2(in.screenWidth() * 0.5, in.screenHeight() * 0.5);
    switch (queued_.front()) {
    case Gesture::Left: to_ = from_ + engine::Vec2(-length, 0.0); break;
    case Gesture::Right: to_ = from_ + engine::Vec2(length, 0.0); break;
    case Gesture::Up: to_ = from_ + engine::Vec2(0.0, length); break;
    case Gesture::Down: to_ = from_ + engine::Vec2(0.0, -length); break;
    }
    queued_.pop_front();
    in.syntheticPointerDown(from_);
    dragging_ = true;
}

} // namespace game
